/*
 * Implements string-keyed dictionaries over a vector of (key, object) pairs kept in insertion
 * order, with lookups done by linear scan. create picks a private concrete class registered under
 * its run-time name: an empty immutable one for no entries, an immutable one otherwise, and a
 * mutable one for NSMutableDictionary. Allocating a public class by name yields the empty or the
 * mutable concrete class. Every insert, the constructor's included, goes through set, which raises
 * on a nil object and overwrites a duplicate key where it stands.
 */
#include "platform/foundation/ns_dictionary.h"

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/objc/exception.h"

#include <algorithm>

namespace foundation {

namespace {

class EmptyDictionary final : public NSDictionary {
    OBJC_CLASS_NAMED(EmptyDictionary, NSDictionary, "__NSDictionary0")
public:
    EmptyDictionary() = default;
};

class ImmutableDictionary final : public NSDictionary {
    OBJC_CLASS_NAMED(ImmutableDictionary, NSDictionary, "__NSDictionaryI")
public:
    ImmutableDictionary() = default;
    explicit ImmutableDictionary(std::vector<Entry> entries) : NSDictionary(std::move(entries)) { }
};

class MutableDictionary final : public NSMutableDictionary {
    OBJC_CLASS_NAMED(MutableDictionary, NSMutableDictionary, "__NSDictionaryM")
public:
    MutableDictionary() = default;
    explicit MutableDictionary(std::vector<Entry> entries) : NSMutableDictionary(std::move(entries)) { }
};

OBJC_DEFINE_CLASS(EmptyDictionary)
OBJC_DEFINE_CLASS(ImmutableDictionary)
OBJC_DEFINE_CLASS(MutableDictionary)

NSObject* allocateEmptyDictionary() { return new EmptyDictionary(); }
NSObject* allocateMutableDictionary() { return new MutableDictionary(); }

}

// Allocating NSDictionary through the run-time gives an empty __NSDictionary0, and
// NSMutableDictionary gives a __NSDictionaryM.
OBJC_DEFINE_CLASS_WITH_ALLOCATOR(NSDictionary, &allocateEmptyDictionary)

OBJC_DEFINE_CLASS_WITH_ALLOCATOR(NSMutableDictionary, &allocateMutableDictionary)

void NSDictionary::defineMethods(objc::ClassBuilder<NSDictionary>& b)
{
    b.method("count", &NSDictionary::count);
    b.method("objectForKey:", &NSDictionary::objectForKey);
    b.method("allKeys", &NSDictionary::allKeys);
    b.method("allValues", &NSDictionary::allValues);
    b.classMethod("dictionary", &NSDictionary::dictionary);
}

void NSMutableDictionary::defineMethods(objc::ClassBuilder<NSMutableDictionary>& b)
{
    b.method("setObject:forKey:", &NSMutableDictionary::setObject);
    b.method("removeObjectForKey:", &NSMutableDictionary::removeObjectForKey);
    b.method("removeAllObjects", &NSMutableDictionary::removeAllObjects);
    b.classMethod("dictionary", &NSMutableDictionary::dictionary);
}

NSDictionary::NSDictionary(std::vector<Entry> entries)
{
    // Duplicate keys in the input collapse through set: the later object wins at the first
    // position, so ("a",1), ("b",2), ("a",3) ends as a = 3, b = 2.
    for (auto& [key, object] : entries)
        set(std::move(key), std::move(object));
}

Ref<NSDictionary> NSDictionary::create(std::vector<Entry> entries)
{
    // An empty entry list always yields the empty class, never an empty __NSDictionaryI.
    if (entries.empty())
        return objc::make<EmptyDictionary>();
    return objc::make<ImmutableDictionary>(std::move(entries));
}

Ref<NSMutableDictionary> NSMutableDictionary::create(std::vector<Entry> entries)
{
    return objc::make<MutableDictionary>(std::move(entries));
}

void NSDictionary::set(std::string key, Ref<NSObject> object)
{
    if (!object)
        objc::raise("NSInvalidArgumentException", "object cannot be nil (key: " + key + ")");
    // A found key is replaced in place, so its position stays the same; a new key goes to the end.
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](auto const& e) { return e.first == key; });
    if (it != m_entries.end())
        it->second = std::move(object);
    else
        m_entries.emplace_back(std::move(key), std::move(object));
}

Ref<NSObject> NSDictionary::objectForKey(std::string const& key) const
{
    for (auto const& [k, object] : m_entries) {
        if (k == key)
            return object;
    }
    // A missing key answers null instead of raising.
    return nullptr;
}

Ref<NSArray> NSDictionary::allKeys() const
{
    std::vector<Ref<NSObject>> keys;
    for (auto const& entry : m_entries)
        keys.push_back(NSString::create(entry.first));
    return NSArray::create(std::move(keys));
}

Ref<NSArray> NSDictionary::allValues() const
{
    std::vector<Ref<NSObject>> values;
    for (auto const& entry : m_entries)
        values.push_back(entry.second);
    return NSArray::create(std::move(values));
}

std::string NSDictionary::description() const
{
    std::string text = "{";
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        text += (i ? "; " : "") + m_entries[i].first + " = " + m_entries[i].second->description();
    return text + "}";
}

bool NSDictionary::isEqual(NSObject const* other) const
{
    auto const* dictionary = dynamic_cast<NSDictionary const*>(other);
    // Sizes are compared first; since keys are unique in each table, equal sizes plus every one of
    // our keys found with an equal object means the key sets match. Entry order is not compared.
    if (!dictionary || dictionary->m_entries.size() != m_entries.size())
        return false;
    for (auto const& [key, object] : m_entries) {
        auto theirs = dictionary->objectForKey(key);
        // A null answer from theirs means the other dictionary lacks the key.
        if (!theirs || !object->isEqual(theirs.get()))
            return false;
    }
    return true;
}

// The raw pointer is wrapped and passed to set, so a nil object raises there just as it does
// during construction.
void NSMutableDictionary::setObject(NSObject* object, std::string const& key)
{
    set(key, Ref<NSObject>(object));
}

void NSMutableDictionary::removeObjectForKey(std::string const& key)
{
    // Removes the single matching entry if there is one and keeps the order of the rest; an absent
    // key changes nothing.
    std::erase_if(m_entries, [&](auto const& e) { return e.first == key; });
}

void registerDictionaryClasses()
{
    // Registers all five classes, so both the public names and the concrete run-time names
    // resolve.
    objc::registerClass<NSDictionary>();
    objc::registerClass<NSMutableDictionary>();
    objc::registerClass<EmptyDictionary>();
    objc::registerClass<ImmutableDictionary>();
    objc::registerClass<MutableDictionary>();
}

}
