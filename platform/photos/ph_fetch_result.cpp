/*
 * Registers PHFetchResult's accessors and builds results that own their object list. Each accessor
 * is bounds-checked and answers null, rather than failing, when the list is empty or the index is
 * past the end.
 */
#include "platform/photos/ph_fetch_result.h"

#include "platform/objc/class_builder.h"

namespace photos {

OBJC_DEFINE_CLASS(PHFetchResult)

void PHFetchResult::defineMethods(objc::ClassBuilder<PHFetchResult>& b)
{
    b.method("count", &PHFetchResult::count);
    b.method("objectAtIndex:", &PHFetchResult::objectAtIndex);
    b.method("firstObject", &PHFetchResult::firstObject);
    b.method("lastObject", &PHFetchResult::lastObject);
}

Ref<PHFetchResult> PHFetchResult::create(std::vector<Ref<NSObject>> objects)
{
    auto result = objc::make<PHFetchResult>();
    result->m_objects = std::move(objects);
    return result;
}

// An index equal to count is already past the end, so on an empty result every index gives null.
Ref<NSObject> PHFetchResult::objectAtIndex(unsigned long index) const { return index < m_objects.size() ? m_objects[index] : nullptr; }

Ref<NSObject> PHFetchResult::firstObject() const { return m_objects.empty() ? nullptr : m_objects.front(); }

Ref<NSObject> PHFetchResult::lastObject() const { return m_objects.empty() ? nullptr : m_objects.back(); }

}
