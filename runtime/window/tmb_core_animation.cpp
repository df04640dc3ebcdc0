/*
 * A process-wide animator that passes the end of window animations on only to delegates it still
 * tracks. Each delegate is stored as its address and a weak reference: the address alone
 * identifies it for removal, so untracking needs no live object, while the weak reference decides
 * whether it still counts. Both end messages check tracking and whether the delegate responds
 * before sending. Instance and unTrackDelegate: are exposed to the runtime by selector, and the
 * delegate protocol is built once with both methods optional.
 */
#include "runtime/window/tmb_core_animation.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

#include <algorithm>

OBJC_DEFINE_CLASS(TMBCoreAnimation)

void TMBCoreAnimation::defineMethods(objc::ClassBuilder<TMBCoreAnimation>& b)
{
    b.classMethod("Instance", &TMBCoreAnimation::Instance);
    b.method("unTrackDelegate:", &TMBCoreAnimation::unTrackDelegate);
}

Ref<TMBCoreAnimation> TMBCoreAnimation::Instance()
{
    // Made once, on the first call, and kept for the life of the process.
    static Ref<TMBCoreAnimation> const instance = objc::make<TMBCoreAnimation>();
    return instance;
}

objc::Protocol* TMBCoreAnimation::delegateProtocol()
{
    static objc::Protocol* const protocol = objc::Protocol::create("TMBCoreAnimationDelegate", {
        { "animationDidEnd:finished:context:", "v36@0:8@16B24@28", false, true },
        { "webViewAnimationDidEnd:viewUUID:finished:context:", "v44@0:8@16@24B32@36", false, true },
    });
    return protocol;
}

void TMBCoreAnimation::trackDelegate(NSObject* delegate)
{
    // A delegate already tracked and alive is not added twice.
    if (!delegate || isTracking(delegate))
        return;
    // Entries whose objects have gone are pruned only here, when a new delegate is added.
    std::erase_if(m_delegates, [](auto const& entry) { return !entry.second.lock(); });
    m_delegates.emplace_back(delegate, Weak<NSObject>(delegate));
}

void TMBCoreAnimation::unTrackDelegate(NSObject const* delegate)
{
    // Matches by address only and locks nothing, so a delegate can call it while it is being
    // destroyed.
    std::erase_if(m_delegates, [delegate](auto const& entry) { return entry.first == delegate; });
}

bool TMBCoreAnimation::isTracking(NSObject const* delegate) const
{
    return std::any_of(m_delegates.begin(), m_delegates.end(), [delegate](auto const& entry) {
        // An entry whose object has gone never counts, so a new object at a reused address is not
        // taken for the old delegate.
        return entry.first == delegate && entry.second.lock();
    });
}

void TMBCoreAnimation::animationDidEnd(NSObject* delegate, Ref<NSObject> frame, bool finished, Ref<NSObject> context)
{
    objc::Sel const selector("animationDidEnd:finished:context:");
    // An untracked delegate, or one without the method, gets nothing.
    if (isTracking(delegate) && delegate->respondsToSelector(selector))
        objc::send(delegate, selector, std::move(frame), finished, std::move(context));
}

void TMBCoreAnimation::webViewAnimationDidEnd(NSObject* delegate, std::string const& webviewId, std::string const& viewUUID,
    bool finished, Ref<NSObject> context)
{
    objc::Sel const selector("webViewAnimationDidEnd:viewUUID:finished:context:");
    if (isTracking(delegate) && delegate->respondsToSelector(selector))
        objc::send(delegate, selector, webviewId, viewUUID, finished, std::move(context));
}
