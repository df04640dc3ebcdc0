#pragma once

// Test face of view animations: the stand-in sets animated values at once, so a test learns
// from this trace which animations were asked for, when, for how long, with which options,
// and which alpha, frame and layer key-path changes their blocks made (a key-path change runs
// as an animation of the layer: ca_layer.h). Keeps the most recent kCapacity
// animations.
//
// Threading: main thread only.

#include "platform/objc/object.h"
#include "platform/uikit/ui_types.h"

#include <cstddef>
#include <string>
#include <vector>

namespace uikit {

class CALayer;
class UIView;

struct ViewAnimationRecord {
    struct AlphaChange {
        Weak<UIView> view;
        CGFloat from;
        CGFloat to;
    };
    struct FrameChange {
        Weak<UIView> view;
        CGRect from;
        CGRect to;
    };

    NSTimeInterval duration;
    NSTimeInterval delay;
    // The main loop's clock when the animation was asked for.
    double startTime;
    std::vector<AlphaChange> alphaChanges;
    NSUInteger options { 0 };
    std::vector<FrameChange> frameChanges {};
    struct KeyPathChange {
        Weak<CALayer> layer;
        std::string keyPath;
        double from;
        double to;
    };
    std::vector<KeyPathChange> keyPathChanges {};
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
    static void begin(NSTimeInterval duration, NSTimeInterval delay, NSUInteger options = 0);
    static void noteAlphaChange(UIView* view, CGFloat from, CGFloat to);
    // Sent by setFrame inside an animations block.
    static void noteFrameChange(UIView* view, CGRect from, CGRect to);
    // Sent by a view's layer for setValue:forKeyPath: inside an animations block.
    static void noteKeyPathChange(CALayer* layer, std::string keyPath, double from, double to);
};

}
