#pragma once

// The system's permission for tracking across apps. Asking while the status is not
// determined puts up a prompt that stays open until the test answers it; asking once the
// status is determined answers that status. Completions run on the main loop.
//
// Test face: setTrackingAuthorizationStatus, answerPendingRequests and the counters.
// Threading: main thread only, with a main loop installed.

#include "platform/objc/object.h"
#include "platform/foundation/ns_integer.h"

#include <functional>

namespace adsupport {

using foundation::NSUInteger;

enum ATTrackingManagerAuthorizationStatus : NSUInteger {
    ATTrackingManagerAuthorizationStatusNotDetermined = 0,
    ATTrackingManagerAuthorizationStatusRestricted = 1,
    ATTrackingManagerAuthorizationStatusDenied = 2,
    ATTrackingManagerAuthorizationStatusAuthorized = 3,
};

class ATTrackingManager : public NSObject {
    OBJC_CLASS(ATTrackingManager, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ATTrackingManager>&);
    ATTrackingManager() = default;

    using Completion = std::function<void(NSUInteger)>;
    static NSUInteger trackingAuthorizationStatus();
    static void requestTrackingAuthorizationWithCompletionHandler(Completion completion);

    // Test face.
    static void setTrackingAuthorizationStatus(NSUInteger status);
    // The user's answer to the open prompt: the status becomes it and every waiting
    // completion gets it on the main loop. Nothing happens without an open prompt.
    static void answerPendingRequests(NSUInteger status);
    static int requestCount();
    // How many times the user was asked (requests that opened a prompt).
    static int promptCount();
    static bool isPromptOpen();
    static void resetTracking();
};

}
