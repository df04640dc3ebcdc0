#pragma once

// Test face of view animations: the stand-in sets animated values at once, so a test learns
// from this trace which animations were asked for, when, for how long, and which alpha
// changes their blocks made. Keeps the most recent kCapacity animations.
//
// Threading: main thread only.

#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

#include <cstddef>
#include <vector>

namespace uikit {

class UIView;

struct ViewAnimationRecord {
    struct AlphaChange {
        Weak<UIView> view;
        CGFloat from;
        CGFloat to;
    };

    NSTimeInterval duration;
    NSTimeInterval delay;
    // The main loop's clock when the animation was asked for.
    double startTime;
    std::vector<AlphaChange> alphaChanges;
};

class ViewAnimationTrace {
public:
    static constexpr std::size_t kCapacity = 256;

    ViewAnimationTrace() = delete;

    static std::vector<ViewAnimationRecord> const& records();
    // The animations whose blocks changed the view's alpha, oldest first.
    static std::vector<ViewAnimationRecord> alphaAnimationsOf(UIView const* view);
    static void reset();

    // Sent by the animation methods and by setAlpha inside an animations block.
    static void begin(NSTimeInterval duration, NSTimeInterval delay);
    static void noteAlphaChange(UIView* view, CGFloat from, CGFloat to);
};

}
