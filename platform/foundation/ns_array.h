#pragma once

// Ordered collections of objects. As on the platform, instances belong to concrete classes
// whose run-time names differ from the public ones: an empty immutable array is "__NSArray0",
// other immutable arrays "__NSArrayI", mutable arrays "__NSArrayM". Indexes out of range and
// nil elements raise NSRangeException / NSInvalidArgumentException.
// Threading: like the platform's, not safe to mutate while another thread reads.

#include "platform/objc/object.h"

#include <vector>

namespace foundation {

class NSArray : public NSObject {
    OBJC_CLASS(NSArray, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<NSArray>&);
    static Ref<NSArray> create(std::vector<Ref<NSObject>> items = {});

    unsigned long count() const { return m_items.size(); }
    Ref<NSObject> objectAtIndex(unsigned long index) const;
    Ref<NSObject> firstObject() const { return m_items.empty() ? nullptr : m_items.front(); }
    Ref<NSObject> lastObject() const { return m_items.empty() ? nullptr : m_items.back(); }
    bool containsObject(NSObject* object) const;
    std::vector<Ref<NSObject>> const& items() const { return m_items; }

    static Ref<NSArray> array() { return create(); }
    static Ref<NSArray> arrayWithObject(NSObject* object);

    std::string description() const override;
    bool isEqual(NSObject const* other) const override;

protected:
    NSArray() = default;
    explicit NSArray(std::vector<Ref<NSObject>> items) : m_items(std::move(items)) { }

    std::vector<Ref<NSObject>> m_items;

};

class NSMutableArray : public NSArray {
    OBJC_CLASS(NSMutableArray, NSArray)
public:
    static void defineMethods(objc::ClassBuilder<NSMutableArray>&);
    static Ref<NSMutableArray> create(std::vector<Ref<NSObject>> items = {});

    void addObject(NSObject* object);
    void insertObject(NSObject* object, unsigned long index);
    void removeObjectAtIndex(unsigned long index);
    void removeObject(NSObject* object);
    void removeAllObjects() { m_items.clear(); }
    void replaceObjectAtIndex(unsigned long index, NSObject* object);

    static Ref<NSMutableArray> array() { return create(); }

protected:
    NSMutableArray() = default;
    using NSArray::NSArray;
};

// Registers the public classes and their concrete run-time classes by name.
void registerArrayClasses();

}
