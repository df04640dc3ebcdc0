#pragma once

// The runtime's animator face: it reports the end of window animations to delegates that
// adopt "TMBCoreAnimationDelegate" (both methods optional, registered with these C++ types):
//
//   animationDidEnd:finished:context:                  void (Ref<NSObject> frame, bool finished,
//                                                            Ref<NSObject> context)
//   webViewAnimationDidEnd:viewUUID:finished:context:  void (std::string webviewId,
//                                                            std::string viewUUID, bool finished,
//                                                            Ref<NSObject> context)
//
// A delegate is tracked (weakly) from the first animation it is given; unTrackDelegate: makes
// the animator forget it, after which no end message reaches it, even for animations that were
// already running. Main thread only; the instance lives for the process.

#include "platform/objc/object.h"
#include "platform/objc/protocol.h"

#include <string>
#include <utility>
#include <vector>

class TMBCoreAnimation : public NSObject {
    OBJC_CLASS(TMBCoreAnimation, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBCoreAnimation>&);
    static Ref<TMBCoreAnimation> Instance();
    static objc::Protocol* delegateProtocol();

    TMBCoreAnimation() = default;

    void trackDelegate(NSObject* delegate);
    // Takes a plain pointer so that a delegate can call it from its destructor.
    void unTrackDelegate(NSObject const* delegate);
    bool isTracking(NSObject const* delegate) const;

    // The end messages, sent when the delegate is tracked and responds.
    void animationDidEnd(NSObject* delegate, Ref<NSObject> frame, bool finished, Ref<NSObject> context);
    void webViewAnimationDidEnd(NSObject* delegate, std::string const& webviewId, std::string const& viewUUID,
        bool finished, Ref<NSObject> context);

private:
    std::vector<std::pair<NSObject const*, Weak<NSObject>>> m_delegates;
};
