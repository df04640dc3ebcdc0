#pragma once

// A page transition between two views: the bottom view (the one shown) and, for the default
// and pop-out types, the top view over it. start saves both frames, which are also where the
// views end, and animates with the platform's view animation (no delay, ease-out):
//
//   2 slide-in-right   the bottom view comes in from its right; runs 0.08 s shorter than the
//                      duration (never below zero)
//   3 slide-out-right  the bottom view leaves to its right
//   1 pop-out          the bottom view, dimmed, comes back from a quarter of its width to the
//                      left while the top view leaves to the bottom view's right edge; the top
//                      view is put back at its frame at the end
//   0 default          the top view comes in from its right over the bottom view, which moves
//                      a quarter of its width left and dims; at the end it moves on out by its
//                      width and the top view is at its frame
//
// The dimming view goes when the transition ends, so repeated transitions do not stack them.
// The completion gets the animation once, on the main loop's clock.
//
// clearAnimation (also when the animation is released) puts the views back as they were
// before: hidden again when they were, at their saved frames, out of their superview when
// they had none; then the views, the completion and the options are dropped.
//
// Threading: main thread only. It holds both views strongly until cleared.

#include "platform/objc/geometry.h"
#include "platform/uikit/ui_view.h"
#include "ui/nativeobj/tg_nv_animation_options.h"

#include <functional>

class TGNVAnimation : public NSObject {
    OBJC_CLASS(TGNVAnimation, NSObject)
public:
    using Completion = std::function<void(TGNVAnimation&)>;
    static void defineMethods(objc::ClassBuilder<TGNVAnimation>&);

    // "beginAnimationView:withOtherView:withOptions:withComplete:": made and started at once.
    static Ref<TGNVAnimation> beginAnimationView(Ref<uikit::UIView> topView, Ref<uikit::UIView> bottomView,
        Ref<TGNVAnimationOptions> options, Completion completion);

    TGNVAnimation();
    ~TGNVAnimation() override;

    void start();
    void clearAnimation();

    bool topViewHidden { false };
    bool bottomViewHidden { false };
    bool topViewInSuperview { false };
    bool bottomViewInSuperview { false };
    Ref<uikit::UIView> topView;
    Ref<uikit::UIView> bottomView;
    Ref<TGNVAnimationOptions> options;
    Completion completionBlock;
    CGRect finallyTPRect {};
    CGRect finallyBVRect {};

    // Test face: the dimming view while the transition runs.
    Ref<uikit::UIView> dimmingView() const { return m_dimming; }

private:
    void addDimming(CGFloat alpha);
    void finish();

    Ref<uikit::UIView> m_dimming;
    bool m_ended { false };
};
