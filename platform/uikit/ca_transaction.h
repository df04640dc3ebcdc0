#pragma once

// Groups layer changes: begin and commit nest, and each keeps the animation duration that
// animations added inside it without a duration of their own take (0.25 s outside any). A
// duration set outside begin and commit holds until the end of the main loop's turn, as for the
// transaction the platform opens around each turn.
//
// Threading: main thread only.

#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

namespace uikit {

class CATransaction : public NSObject {
    OBJC_CLASS(CATransaction, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CATransaction>&);

    static void begin();
    static void commit();
    static NSTimeInterval animationDuration();
    static void setAnimationDuration(NSTimeInterval duration);

    // Stand-in reset: no transaction open.
    static void reset();
};

}
