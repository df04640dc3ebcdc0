#pragma once

// Dictionaries of objects under string keys, in insertion order. Concrete run-time classes:
// "__NSDictionary0" (empty immutable), "__NSDictionaryI", "__NSDictionaryM" (mutable).
// A nil object or key raises NSInvalidArgumentException.
// Threading: like the platform's, not safe to mutate while another thread reads.

#include "platform/objc/object.h"

#include <string>
#include <utility>
#include <vector>

namespace foundation {

class NSArray;

class NSDictionary : public NSObject {
    OBJC_CLASS(NSDictionary, NSObject)
public:
    using Entry = std::pair<std::string, Ref<NSObject>>;

    static void defineMethods(objc::ClassBuilder<NSDictionary>&);
    static Ref<NSDictionary> create(std::vector<Entry> entries = {});

    unsigned long count() const { return m_entries.size(); }
    Ref<NSObject> objectForKey(std::string const& key) const;
    Ref<NSArray> allKeys() const;
    Ref<NSArray> allValues() const;
    std::vector<Entry> const& entries() const { return m_entries; }

    static Ref<NSDictionary> dictionary() { return create(); }

    std::string description() const override;
    bool isEqual(NSObject const* other) const override;

protected:
    NSDictionary() = default;
    explicit NSDictionary(std::vector<Entry> entries);

    void set(std::string key, Ref<NSObject> object);
    std::vector<Entry> m_entries;
};

class NSMutableDictionary : public NSDictionary {
    OBJC_CLASS(NSMutableDictionary, NSDictionary)
public:
    static void defineMethods(objc::ClassBuilder<NSMutableDictionary>&);
    static Ref<NSMutableDictionary> create(std::vector<Entry> entries = {});

    // An existing key keeps its position.
    void setObject(NSObject* object, std::string const& key);
    void removeObjectForKey(std::string const& key);
    void removeAllObjects() { m_entries.clear(); }

    static Ref<NSMutableDictionary> dictionary() { return create(); }

protected:
    NSMutableDictionary() = default;
    using NSDictionary::NSDictionary;
};

// Registers the public classes and their concrete run-time classes by name.
void registerDictionaryClasses();

}
