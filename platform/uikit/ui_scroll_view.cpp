/*
 * Scrolls by moving the bounds origin, which is the content offset, and tells the weakly held
 * delegate of changes by dynamic send. The offset range comes from the content size and the
 * adjusted inset, which adds safe-area insets on scrollable axes. Animated offset changes run as
 * frames posted on the main loop; a motion counter bumped by stopMotion makes frames of a
 * superseded animation do nothing.
 */
#include "platform/uikit/ui_scroll_view.h"

#include "platform/dispatch/main_loop.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/optional_send.h"
#include "platform/uikit/ui_control.h"

#include <algorithm>
#include <cmath>

namespace uikit {

OBJC_DEFINE_CLASS(UIScrollView)

namespace {

constexpr NSTimeInterval kScrollFrame = 1.0 / 60;
constexpr NSTimeInterval kScrollAnimation = 0.3;

// Quadratic ease in and out, mirrored at the midpoint; e.g. t 0.25 gives 0.125 and t 0.75 gives
// 0.875.
CGFloat scrollEase(CGFloat t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }

}

void UIScrollView::defineMethods(objc::ClassBuilder<UIScrollView>& b)
{
    b.property("delegate", &UIScrollView::delegate, &UIScrollView::setDelegate);
    b.property("contentSize", &UIScrollView::contentSize, &UIScrollView::setContentSize);
    b.property("contentOffset", &UIScrollView::contentOffset, &UIScrollView::setContentOffset);
    b.method("setContentOffset:animated:", &UIScrollView::setContentOffsetAnimated);
    b.property("contentInset", &UIScrollView::contentInset, &UIScrollView::setContentInset);
    b.property("contentInsetAdjustmentBehavior", &UIScrollView::contentInsetAdjustmentBehavior,
        &UIScrollView::setContentInsetAdjustmentBehavior);
    b.method("adjustedContentInset", &UIScrollView::adjustedContentInset);
    b.method("setBounds:", &UIScrollView::setBounds);

    b.method("isScrollEnabled", &UIScrollView::isScrollEnabled);
    b.method("setScrollEnabled:", &UIScrollView::setScrollEnabled);
    b.property("bounces", &UIScrollView::bounces, &UIScrollView::setBounces);
    b.property("alwaysBounceVertical", &UIScrollView::alwaysBounceVertical, &UIScrollView::setAlwaysBounceVertical);
    b.property("alwaysBounceHorizontal", &UIScrollView::alwaysBounceHorizontal, &UIScrollView::setAlwaysBounceHorizontal);
    b.method("isPagingEnabled", &UIScrollView::isPagingEnabled);
    b.method("setPagingEnabled:", &UIScrollView::setPagingEnabled);
    b.property("decelerationRate", &UIScrollView::decelerationRate, &UIScrollView::setDecelerationRate);
    b.property("showsVerticalScrollIndicator", &UIScrollView::showsVerticalScrollIndicator,
        &UIScrollView::setShowsVerticalScrollIndicator);
    b.property("showsHorizontalScrollIndicator", &UIScrollView::showsHorizontalScrollIndicator,
        &UIScrollView::setShowsHorizontalScrollIndicator);
    b.property("delaysContentTouches", &UIScrollView::delaysContentTouches, &UIScrollView::setDelaysContentTouches);
    b.property("canCancelContentTouches", &UIScrollView::canCancelContentTouches, &UIScrollView::setCanCancelContentTouches);
    b.method("touchesShouldCancelInContentView:", &UIScrollView::touchesShouldCancelInContentView);
    b.method("isTracking", &UIScrollView::isTracking);
    b.method("isDragging", &UIScrollView::isDragging);
    b.method("isDecelerating", &UIScrollView::isDecelerating);
    b.method("isZooming", &UIScrollView::isZooming);
    b.method("isZoomBouncing", &UIScrollView::isZoomBouncing);

    b.property("minimumZoomScale", &UIScrollView::minimumZoomScale, &UIScrollView::setMinimumZoomScale);
    b.property("maximumZoomScale", &UIScrollView::maximumZoomScale, &UIScrollView::setMaximumZoomScale);
    b.property("zoomScale", &UIScrollView::zoomScale, &UIScrollView::setZoomScale);
    b.method("setZoomScale:animated:", &UIScrollView::setZoomScaleAnimated);
    b.method("zoomToRect:animated:", &UIScrollView::zoomToRect);
    b.property("bouncesZoom", &UIScrollView::bouncesZoom, &UIScrollView::setBouncesZoom);
}

void UIScrollView::setContentSize(CGSize size)
{
    // Negative sizes are taken as 0.
    m_contentSize = { std::max<CGFloat>(0, size.width), std::max<CGFloat>(0, size.height) };
}

void UIScrollView::setContentOffset(CGPoint offset)
{
    // Goes through setBounds, so a moved offset tells the delegate scrollViewDidScroll:; the
    // offset is not clamped here.
    setBounds({ offset, bounds().size });
}

void UIScrollView::setContentOffsetAnimated(CGPoint offset, bool animated)
{
    if (!animated) {
        // Stops any running animation first, so its later frames do not overwrite this offset.
        stopMotion();
        setContentOffset(offset);
        return;
    }
    CGPoint const from = contentOffset();
    // Interpolates from the offset at the start; the last frame lands on the target and then tells
    // scrollViewDidEndScrollingAnimation:.
    animate(kScrollAnimation, scrollEase,
        [this, from, offset](CGFloat f) {
            setContentOffset({ from.x + (offset.x - from.x) * f, from.y + (offset.y - from.y) * f });
        },
        [this] { tell("scrollViewDidEndScrollingAnimation:"); });
}

void UIScrollView::setContentInset(UIEdgeInsets inset)
{
    m_contentInset = inset;
}

UIEdgeInsets UIScrollView::adjustedContentInset() const
{
    UIEdgeInsets inset = m_contentInset;
    // Never uses the set inset alone, without the safe area.
    if (m_insetAdjustment == UIScrollViewContentInsetAdjustmentNever)
        return inset;
    UIEdgeInsets const safe = safeAreaInsets();
    bool const always = m_insetAdjustment == UIScrollViewContentInsetAdjustmentAlways;
    CGSize const size = bounds().size;
    // The scrollable axes: content larger than the view, or bouncing always.
    if (always || m_alwaysBounceVertical || m_contentSize.height > size.height) {
        inset.top += safe.top;
        inset.bottom += safe.bottom;
    }
    if (always || m_alwaysBounceHorizontal || m_contentSize.width > size.width) {
        inset.left += safe.left;
        inset.right += safe.right;
    }
    return inset;
}

CGPoint UIScrollView::minimumContentOffset() const
{
    UIEdgeInsets const inset = adjustedContentInset();
    // The content can be pulled back by the left and top insets, so the smallest offset is their
    // negative.
    return { -inset.left, -inset.top };
}

CGPoint UIScrollView::maximumContentOffset() const
{
    UIEdgeInsets const inset = adjustedContentInset();
    CGSize const size = bounds().size;
    CGPoint const least = minimumContentOffset();
    // The far edge is content size plus trailing inset minus view size, never below the minimum;
    // e.g. content 1000 high, view 800 high, top inset 20 and bottom 0 give y from -20 to 200.
    return { std::max(least.x, m_contentSize.width + inset.right - size.width),
        std::max(least.y, m_contentSize.height + inset.bottom - size.height) };
}

CGPoint UIScrollView::clampedOffset(CGPoint offset) const
{
    CGPoint const least = minimumContentOffset();
    CGPoint const most = maximumContentOffset();
    return { std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y) };
}

bool UIScrollView::scrollsHorizontally() const
{
    // Scrolls when there is a range, or when it bounces and always-bounce is set for this axis.
    return maximumContentOffset().x > minimumContentOffset().x || (m_bounces && m_alwaysBounceHorizontal);
}

bool UIScrollView::scrollsVertically() const
{
    return maximumContentOffset().y > minimumContentOffset().y || (m_bounces && m_alwaysBounceVertical);
}

void UIScrollView::setBounds(CGRect bounds)
{
    CGPoint const old = this->bounds().origin;
    UIView::setBounds(bounds);
    // Only a moved origin counts as scrolling; a size change alone tells nothing.
    if (old != bounds.origin)
        tell("scrollViewDidScroll:");
}

void UIScrollView::setDecelerationRate(CGFloat rate)
{
    // Kept below 1; e.g. 1.5 becomes 0.9999 and -1 becomes 0.
    m_decelerationRate = std::clamp<CGFloat>(rate, 0, 0.9999);
}

void UIScrollView::tell(char const* selector)
{
    // Sent only when the delegate answers, with the scroll view as the one argument.
    objc::sendIfResponds(m_delegate.lock().get(), selector, Ref<NSObject>(this));
}

void UIScrollView::stopMotion()
{
    // A new motion number makes frames already posted by animate do nothing.
    ++m_motion;
    m_decelerating = false;
    m_zoomBouncing = false;
}

void UIScrollView::animate(NSTimeInterval duration, std::function<CGFloat(CGFloat)> easing, std::function<void(CGFloat)> step,
    std::function<void()> done)
{
    stopMotion();
    std::uint64_t const motion = m_motion;
    // One frame per 1/60 s, at least one; e.g. 0.3 s gives 18 frames.
    auto const frames = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(duration / kScrollFrame)));
    // Frames hold the scroll view weakly, so a released one does not run them.
    Weak<UIScrollView> weak(Ref<UIScrollView>(this));
    auto& loop = dispatch::MainLoop::main();
    for (std::size_t frame = 1; frame <= frames; ++frame) {
        CGFloat const t = static_cast<CGFloat>(frame) / static_cast<CGFloat>(frames);
        bool const last = frame == frames;
        // Frame k of n fires at duration times k/n and first checks that it belongs to the current
        // motion.
        loop.postDelayed(duration * t, [weak, motion, easing, step, done, t, last] {
            auto self = weak.lock();
            if (!self || self->m_motion != motion)
                return;
            // The last frame passes exactly 1, so the end value is reached whatever the easing
            // returns.
            step(last ? 1 : easing(t));
            // Checked again because step may start another motion, for example from a delegate
            // told of the scroll, and then done is skipped.
            if (last && self->m_motion == motion && done)
                done();
        });
    }
}

// Touches in a control are kept; touches in any other view may be cancelled for scrolling.
bool UIScrollView::touchesShouldCancelInContentView(Ref<UIView> view) const { return !dynamic_cast<UIControl*>(view.get()); }

}
