#pragma once

// The objects a fetch of the photo library found (assets or collections), in the fetch's
// order, as they were when it ran. Immutable; safe to share between threads.

#include "platform/objc/object.h"

#include <vector>

namespace photos {

class PHFetchResult : public NSObject {
    OBJC_CLASS(PHFetchResult, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PHFetchResult>&);

    static Ref<PHFetchResult> create(std::vector<Ref<NSObject>> objects);
    template<class T>
    static Ref<PHFetchResult> of(std::vector<Ref<T>> const& objects)
    {
        return create(std::vector<Ref<NSObject>>(objects.begin(), objects.end()));
    }

    PHFetchResult() = default;

    unsigned long count() const { return m_objects.size(); }
    // Null past the end.
    Ref<NSObject> objectAtIndex(unsigned long index) const;
    Ref<NSObject> firstObject() const;
    Ref<NSObject> lastObject() const;
    std::vector<Ref<NSObject>> const& objects() const { return m_objects; }

private:
    std::vector<Ref<NSObject>> m_objects;
};

}
