/*
 * Implements NSArray and NSMutableArray over a vector of references, with three private concrete
 * classes carrying the platform's run-time names. create() chooses the concrete class: an empty
 * immutable array becomes EmptyArray, others ImmutableArray, and every mutable one MutableArray.
 * Allocating a public class by name goes through the allocators registered here instead.
 * defineMethods exposes the C++ members under their selectors, and the checks raise exceptions for
 * bad indexes and nil objects before any vector is touched.
 */
#include "platform/foundation/ns_array.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/objc/exception.h"

#include <algorithm>

namespace foundation {

namespace {

// Built only with no items; it adds no storage of its own.
class EmptyArray final : public NSArray {
    OBJC_CLASS_NAMED(EmptyArray, NSArray, "__NSArray0")
public:
    EmptyArray() = default;
};

class ImmutableArray final : public NSArray {
    OBJC_CLASS_NAMED(ImmutableArray, NSArray, "__NSArrayI")
public:
    ImmutableArray() = default;
    explicit ImmutableArray(std::vector<Ref<NSObject>> items) : NSArray(std::move(items)) { }
};

class MutableArray final : public NSMutableArray {
    OBJC_CLASS_NAMED(MutableArray, NSMutableArray, "__NSArrayM")
public:
    MutableArray() = default;
    explicit MutableArray(std::vector<Ref<NSObject>> items) : NSMutableArray(std::move(items)) { }
};

OBJC_DEFINE_CLASS(EmptyArray)
OBJC_DEFINE_CLASS(ImmutableArray)
OBJC_DEFINE_CLASS(MutableArray)

NSObject* allocateEmptyArray() { return new EmptyArray(); }
// Allocating NSMutableArray by name gives an empty MutableArray.
NSObject* allocateMutableArray() { return new MutableArray(); }

// For example, index 3 with count 3 raises "index 3 beyond bounds [0 .. 3)". insertObject passes
// count + 1, so inserting at the end is allowed.
void checkIndex(unsigned long index, std::size_t count)
{
    if (index >= count)
        objc::raise("NSRangeException", "index " + std::to_string(index) + " beyond bounds [0 .. " + std::to_string(count) + ")");
}

void checkObject(NSObject* object)
{
    if (!object)
        objc::raise("NSInvalidArgumentException", "object cannot be nil");
}

}

// Allocating the public classes gives their concrete classes, as the platform's clusters do.
OBJC_DEFINE_CLASS_WITH_ALLOCATOR(NSArray, &allocateEmptyArray)

OBJC_DEFINE_CLASS_WITH_ALLOCATOR(NSMutableArray, &allocateMutableArray)

void NSArray::defineMethods(objc::ClassBuilder<NSArray>& b)
{
    // A selector with colons takes its arguments in the order of the member's parameters.
    b.method("count", &NSArray::count);
    b.method("objectAtIndex:", &NSArray::objectAtIndex);
    b.method("firstObject", &NSArray::firstObject);
    b.method("lastObject", &NSArray::lastObject);
    b.method("containsObject:", &NSArray::containsObject);
    b.classMethod("array", &NSArray::array);
    b.classMethod("arrayWithObject:", &NSArray::arrayWithObject);
}

void NSMutableArray::defineMethods(objc::ClassBuilder<NSMutableArray>& b)
{
    b.method("addObject:", &NSMutableArray::addObject);
    b.method("insertObject:atIndex:", &NSMutableArray::insertObject);
    b.method("removeObjectAtIndex:", &NSMutableArray::removeObjectAtIndex);
    b.method("removeObject:", &NSMutableArray::removeObject);
    b.method("removeAllObjects", &NSMutableArray::removeAllObjects);
    b.method("replaceObjectAtIndex:withObject:", &NSMutableArray::replaceObjectAtIndex);
    b.classMethod("array", &NSMutableArray::array);
}

Ref<NSArray> NSArray::create(std::vector<Ref<NSObject>> items)
{
    // Every empty immutable array created here is an EmptyArray, whatever vector capacity was
    // passed.
    if (items.empty())
        return objc::make<EmptyArray>();
    return objc::make<ImmutableArray>(std::move(items));
}

Ref<NSMutableArray> NSMutableArray::create(std::vector<Ref<NSObject>> items)
{
    return objc::make<MutableArray>(std::move(items));
}

Ref<NSObject> NSArray::objectAtIndex(unsigned long index) const
{
    checkIndex(index, m_items.size());
    return m_items[index];
}

bool NSArray::containsObject(NSObject* object) const
{
    // Membership is by isEqual, not by pointer identity.
    return std::any_of(m_items.begin(), m_items.end(), [&](auto const& item) { return item->isEqual(object); });
}

Ref<NSArray> NSArray::arrayWithObject(NSObject* object)
{
    checkObject(object);
    return create({ Ref<NSObject>(object) });
}

std::string NSArray::description() const
{
    std::string text = "(";
    for (std::size_t i = 0; i < m_items.size(); ++i)
        text += (i ? ", " : "") + m_items[i]->description();
    return text + ")";
}

bool NSArray::isEqual(NSObject const* other) const
{
    // The cast accepts mutable arrays too, so a mutable and an immutable array with equal elements
    // in the same order compare equal.
    auto const* array = dynamic_cast<NSArray const*>(other);
    if (!array || array->m_items.size() != m_items.size())
        return false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i]->isEqual(array->m_items[i].get()))
            return false;
    }
    return true;
}

void NSMutableArray::addObject(NSObject* object)
{
    checkObject(object);
    m_items.emplace_back(object);
}

void NSMutableArray::insertObject(NSObject* object, unsigned long index)
{
    checkObject(object);
    // Checking against count + 1 allows index == count, which appends.
    checkIndex(index, m_items.size() + 1);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), Ref<NSObject>(object));
}

void NSMutableArray::removeObjectAtIndex(unsigned long index)
{
    checkIndex(index, m_items.size());
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

void NSMutableArray::removeObject(NSObject* object)
{
    // Every element equal to `object` is removed, not only the first.
    std::erase_if(m_items, [&](auto const& item) { return item->isEqual(object); });
}

void NSMutableArray::replaceObjectAtIndex(unsigned long index, NSObject* object)
{
    checkObject(object);
    // The nil check runs first, so a nil object at a bad index raises NSInvalidArgumentException.
    checkIndex(index, m_items.size());
    m_items[index] = Ref<NSObject>(object);
}

void registerArrayClasses()
{
    objc::registerClass<NSArray>();
    objc::registerClass<NSMutableArray>();
    objc::registerClass<EmptyArray>();
    objc::registerClass<ImmutableArray>();
    objc::registerClass<MutableArray>();
}

}
