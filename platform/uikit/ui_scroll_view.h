#pragma once

// A view whose content scrolls and zooms. The content offset is the bounds' origin, so the
// renderer and hit-testing show and reach the content where it has scrolled to. The offset
// stays within the content's size plus the adjusted insets unless a drag pulls past an edge
// of a view that bounces; an axis whose content fits does not scroll unless it always
// bounces.
//
// Zooming scales the delegate's "viewForZoomingInScrollView:" (a subview) by zoomScale,
// kept between minimumZoomScale and maximumZoomScale (a pinch of a view that bounces its zoom
// goes past them and springs back on release); the zoomed view's frame then starts at the
// content's origin and is the content size.
//
// The delegate (held weakly) hears, when it answers them: "scrollViewDidScroll:" whenever
// the offset changes, "scrollViewWillBeginDragging:", "scrollViewDidEndDragging:willDecelerate:",
// "scrollViewWillBeginDecelerating:", "scrollViewDidEndDecelerating:" around a drag and the
// motion after it, "scrollViewWillBeginZooming:withView:", "scrollViewDidZoom:" and
// "scrollViewDidEndZooming:withView:atScale:" around a pinch or an animated zoom, and
// "scrollViewDidEndScrollingAnimation:" after setContentOffset:animated:. Animated changes
// and deceleration move in display frames of the main loop's clock; a new touch stops them.
// A paging view settles on a multiple of its bounds' size: the next page when flung, else
// the nearest.
//
// Test face: touches (touchBegan / touchMoved / touchEnded, which the finger's swipes use),
// drag(), fling() and pinch() stand for a person's fingers.
// Threading: main thread only, with a main loop installed.

#include "platform/uikit/ui_view.h"

#include <cstdint>
#include <functional>

namespace uikit {

enum UIScrollViewContentInsetAdjustmentBehavior : NSInteger {
    UIScrollViewContentInsetAdjustmentAutomatic = 0,
    UIScrollViewContentInsetAdjustmentScrollableAxes = 1,
    UIScrollViewContentInsetAdjustmentNever = 2,
    UIScrollViewContentInsetAdjustmentAlways = 3,
};

// Values of decelerationRate: the share of speed kept per millisecond.
inline constexpr CGFloat UIScrollViewDecelerationRateNormal = 0.998;
inline constexpr CGFloat UIScrollViewDecelerationRateFast = 0.99;

class UIScrollView : public UIView {
    OBJC_CLASS(UIScrollView, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UIScrollView>&);
    UIScrollView() = default;
    explicit UIScrollView(CGRect frame) : UIView(frame) { }

    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    // Scrolling.
    CGSize contentSize() const { return m_contentSize; }
    void setContentSize(CGSize size);
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    // "setContentOffset:animated:": animated, over 0.3 s, then "scrollViewDidEndScrollingAnimation:".
    void setContentOffsetAnimated(CGPoint offset, bool animated);
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(UIEdgeInsets inset);
    NSInteger contentInsetAdjustmentBehavior() const { return m_insetAdjustment; }
    void setContentInsetAdjustmentBehavior(NSInteger behavior) { m_insetAdjustment = behavior; }
    // The content inset plus the safe area the behaviour adds.
    UIEdgeInsets adjustedContentInset() const;
    // The offsets the view rests at: from the top left to the bottom right one.
    // Whether an axis moves under a finger: its content is larger than the view, or it bounces
    // always.
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;
    // Moves a bounds change's origin through "scrollViewDidScroll:".
    void setBounds(CGRect bounds) override;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce) { m_alwaysBounceHorizontal = bounce; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    CGFloat decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(CGFloat rate);
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalIndicator = shows; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalIndicator = shows; }
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool delays) { m_delaysContentTouches = delays; }
    bool canCancelContentTouches() const { return m_canCancelContentTouches; }
    void setCanCancelContentTouches(bool can) { m_canCancelContentTouches = can; }
    // "touchesShouldCancelInContentView:": whether a drag that starts on the view takes the
    // touch from it; a control keeps it unless overridden.
    virtual bool touchesShouldCancelInContentView(Ref<UIView> view) const;

    // A finger is down on the view (it may not have moved yet).
    bool isTracking() const { return m_tracking; }
    // The finger has moved the content.
    bool isDragging() const { return m_dragging; }
    // The content moves on after the finger lifted.
    bool isDecelerating() const { return m_decelerating; }
    // Fingers are pinching.
    bool isZooming() const { return m_zooming; }
    // The scale springs back inside its limits after a pinch.
    bool isZoomBouncing() const { return m_zoomBouncing; }

    // Zooming.
    CGFloat minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(CGFloat scale);
    CGFloat maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(CGFloat scale);
    CGFloat zoomScale() const { return m_zoomScale; }
    // Clamped to the limits; nothing without a view to zoom. The content point at the middle
    // of the view stays there as far as the content allows.
    void setZoomScale(CGFloat scale);
    void setZoomScaleAnimated(CGFloat scale, bool animated);
    // "zoomToRect:animated:": `rect` in the zoomed view's coordinates fills the view as far as
    // the limits allow, centred as far as the content allows.
    void zoomToRect(CGRect rect, bool animated);
    bool bouncesZoom() const { return m_bouncesZoom; }
    void setBouncesZoom(bool bounces) { m_bouncesZoom = bounces; }
    // The delegate's answer to "viewForZoomingInScrollView:"; null without one.
    Ref<UIView> viewForZooming() const;

    // Test face. A touch's translation is the finger's way from where it came down, its
    // velocity in points per second at the lift; points are in the view's coordinates.
    void touchBegan();
    void touchMoved(CGPoint translation);
    void touchEnded(CGPoint velocity);
    // A finger moving the content by `translation` and lifting still / at `velocity`.
    void drag(CGPoint translation);
    void fling(CGPoint translation, CGPoint velocity);
    void pinchBegan(CGPoint centre);
    // `scale` relative to the scale when the pinch began.
    void pinchChanged(CGFloat scale);
    void pinchEnded();
    // Two fingers spreading (scale > 1) or closing about `centre`, then lifting.
    void pinch(CGFloat scale, CGPoint centre);

private:
    // A motion in display frames: `step` gets the eased share of the way done, `done` runs
    // after the last step. A new motion or touch stops the one running (its `done` never runs).
    void animate(NSTimeInterval duration, std::function<CGFloat(CGFloat)> easing, std::function<void(CGFloat)> step,
        std::function<void()> done);
    void stopMotion();
    void tell(char const* selector);
    CGPoint clampedOffset(CGPoint offset) const;
    CGPoint restingOffsetAfter(CGPoint velocity) const;
    void decelerateTo(CGPoint target, NSTimeInterval duration, bool decays);
    void applyZoom(CGFloat scale, CGPoint offset);
    void zoomAnimated(CGFloat scale, CGPoint offset);
    CGPoint offsetKeeping(CGPoint contentPoint, CGPoint inView, CGFloat scale) const;

    Weak<NSObject> m_delegate;
    CGSize m_contentSize {};
    UIEdgeInsets m_contentInset {};
    NSInteger m_insetAdjustment { UIScrollViewContentInsetAdjustmentAutomatic };
    bool m_scrollEnabled { true };
    bool m_bounces { true };
    bool m_alwaysBounceVertical { false };
    bool m_alwaysBounceHorizontal { false };
    bool m_pagingEnabled { false };
    CGFloat m_decelerationRate { UIScrollViewDecelerationRateNormal };
    bool m_showsVerticalIndicator { true };
    bool m_showsHorizontalIndicator { true };
    bool m_delaysContentTouches { true };
    bool m_canCancelContentTouches { true };
    bool m_bouncesZoom { true };
    CGFloat m_minimumZoomScale { 1 };
    CGFloat m_maximumZoomScale { 1 };
    CGFloat m_zoomScale { 1 };

    bool m_tracking { false };
    bool m_dragging { false };
    bool m_decelerating { false };
    bool m_zooming { false };
    bool m_zoomBouncing { false };
    CGPoint m_dragStartOffset {};
    CGFloat m_pinchStartScale { 1 };
    CGPoint m_pinchCentre {};
    CGPoint m_pinchContentPoint {};
    // Counts motions, so that the frames of a stopped one do nothing.
    std::uint64_t m_motion { 0 };
};

}
