/*
 * Creates an object's weak link once, on first request, and locks or tests it under the link's
 * mutex.
 */
#include "platform/objc/weak.h"

#include "platform/objc/object.h"

namespace objc {

std::shared_ptr<WeakLink> weakLinkOf(NSObject const* object)
{
    std::call_once(object->m_weakOnce, [object] {
        object->m_weakLink = std::make_shared<WeakLink>();
        object->m_weakLink->object = const_cast<NSObject*>(object);
    });
    return object->m_weakLink;
}

Ref<NSObject> lockWeakLink(WeakLink& link)
{
    std::lock_guard lock(link.mutex);
    // The object counts only if tryRetain succeeds; that retain is then adopted, so the returned
    // Ref owns it without a second retain.
    if (link.object && link.object->tryRetain())
        return adopt(link.object);
    return nullptr;
}

bool weakLinkExpired(WeakLink& link)
{
    std::lock_guard lock(link.mutex);
    return !link.object || link.object->retainCount() == 0;
}

}
