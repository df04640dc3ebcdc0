#pragma once

// Internal: entry points that hand a C++ vector of objects to callers as an NSArray, and
// take one back, for the selectors whose platform types are arrays.

#include "platform/foundation/ns_array.h"
#include "platform/objc/selector.h"

#include <vector>

namespace uikit::detail {

template<class T>
std::vector<Ref<NSObject>> toObjects(std::vector<Ref<T>> const& items)
{
    return { items.begin(), items.end() };
}

// Elements of another class are left out.
template<class T>
std::vector<Ref<T>> fromArray(NSObject* array)
{
    std::vector<Ref<T>> items;
    if (auto* list = dynamic_cast<foundation::NSArray*>(array)) {
        for (auto const& item : list->items())
            if (auto typed = objc::ref_cast<T>(item))
                items.push_back(typed);
    }
    return items;
}

// "@@:" answering (at +1) an array of what the member answers.
template<class Owner, auto Getter>
NSObject* arrayGetterEntry(NSObject* self, objc::Sel)
{
    return foundation::NSArray::create(toObjects((static_cast<Owner*>(self)->*Getter)())).leakRef();
}

}
