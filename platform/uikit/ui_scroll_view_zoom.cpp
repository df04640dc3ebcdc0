// A scroll view's zoom: scales set from code, zooms to rectangles and pinches.

#include "platform/uikit/ui_scroll_view.h"

#include "platform/objc/optional_send.h"
#include "platform/objc/send.h"
#include "platform/uikit/cg_geometry.h"

#include <algorithm>
#include <cmath>

namespace uikit {

namespace {

constexpr NSTimeInterval kZoomAnimation = 0.3;
constexpr NSTimeInterval kZoomBounce = 0.2;
// Floors both limits and a pinch's factor so scales stay above zero; setZoomScaleAnimated and
// pinchBegan divide by the current scale.
constexpr CGFloat kLeastScale = 1e-3;

// Quadratic ease-out: fast at first and level at the end, so t = 0.5 gives 0.75.
CGFloat zoomEase(CGFloat t) { return 1 - (1 - t) * (1 - t); }

// A pinch past a limit goes on at the square root of the excess.
CGFloat springy(CGFloat scale, CGFloat least, CGFloat most)
{
    // Continuous at each limit. With most 2, a pinch asking for 8 gives 2 * sqrt(4) = 4; with
    // least 0.5, asking for 0.125 gives 0.5 * sqrt(0.25) = 0.25.
    if (scale > most)
        return most * std::sqrt(scale / most);
    if (scale < least)
        return least * std::sqrt(scale / least);
    return scale;
}

}

void UIScrollView::setMinimumZoomScale(CGFloat scale)
{
    m_minimumZoomScale = std::max(kLeastScale, scale);
}

void UIScrollView::setMaximumZoomScale(CGFloat scale)
{
    m_maximumZoomScale = std::max(kLeastScale, scale);
}

Ref<UIView> UIScrollView::viewForZooming() const
{
    auto delegate = m_delegate.lock();
    objc::Sel const ask("viewForZoomingInScrollView:");
    if (!delegate || !delegate->respondsToSelector(ask))
        return nullptr;
    // The delegate receives the scroll view as a plain object argument, which a const method holds
    // only as const.
    auto* self = const_cast<UIScrollView*>(this);
    return objc::send<Ref<UIView>>(delegate.get(), ask, Ref<NSObject>(self));
}

// Gives the offset that shows the unzoomed point `contentPoint`, scaled by `scale`, at `inView` in
// the visible area; point (130, 0) at scale 4 shown at (160, 0) needs offset (360, 0).
CGPoint UIScrollView::offsetKeeping(CGPoint contentPoint, CGPoint inView, CGFloat scale) const
{
    return { contentPoint.x * scale - inView.x, contentPoint.y * scale - inView.y };
}

void UIScrollView::applyZoom(CGFloat scale, CGPoint offset)
{
    // Without a view to zoom nothing changes, not even m_zoomScale.
    auto view = viewForZooming();
    if (!view)
        return;
    m_zoomScale = scale;
    CGSize const base = view->bounds().size;
    // Scaling acts about the centre, so a centre at half the scaled size puts the frame's origin
    // at the content's origin.
    view->setTransform(CGAffineTransformMakeScale(scale, scale));
    view->setCenter({ base.width * scale / 2, base.height * scale / 2 });
    // Sets the field directly rather than through setContentSize, then clamps the offset against
    // the new size.
    m_contentSize = { base.width * scale, base.height * scale };
    setContentOffset(clampedOffset(offset));
    tell("scrollViewDidZoom:");
}

void UIScrollView::setZoomScale(CGFloat scale)
{
    setZoomScaleAnimated(scale, false);
}

void UIScrollView::setZoomScaleAnimated(CGFloat scale, bool animated)
{
    // The upper bound never falls below the minimum, so std::clamp gets an ordered range even when
    // the maximum was set lower.
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    CGSize const size = bounds().size;
    CGPoint const middle { size.width / 2, size.height / 2 };
    CGPoint const now = contentOffset();
    // This is the unzoomed content point now at the view's middle. With width 320, offset x 100
    // and scale 2 it is 130, so zooming to 4 asks for offset x 360 before applyZoom clamps it.
    CGPoint const kept { (now.x + middle.x) / m_zoomScale, (now.y + middle.y) / m_zoomScale };
    CGPoint const offset = offsetKeeping(kept, middle, scale);
    if (animated) {
        zoomAnimated(scale, offset);
    } else {
        // Stops any running motion first, so its later frames cannot overwrite this scale.
        stopMotion();
        applyZoom(scale, offset);
    }
}

void UIScrollView::zoomToRect(CGRect rect, bool animated)
{
    CGSize const size = bounds().size;
    CGFloat const most = std::max(m_minimumZoomScale, m_maximumZoomScale);
    CGFloat scale = most;
    // An empty rect zooms to the upper limit; otherwise the tighter axis decides, so a 160 x 120
    // rect in a 320 x 480 view gives min(2, 4) = 2.
    if (rect.size.width > 0 && rect.size.height > 0)
        scale = std::min(size.width / rect.size.width, size.height / rect.size.height);
    scale = std::clamp(scale, m_minimumZoomScale, most);
    CGPoint const offset = offsetKeeping({ CGRectGetMidX(rect), CGRectGetMidY(rect) }, { size.width / 2, size.height / 2 }, scale);
    if (animated) {
        zoomAnimated(scale, offset);
    } else {
        stopMotion();
        applyZoom(scale, offset);
    }
}

void UIScrollView::zoomAnimated(CGFloat scale, CGPoint offset)
{
    // Without a zoom view no motion starts and no end message is sent.
    if (!viewForZooming())
        return;
    CGFloat const fromScale = m_zoomScale;
    CGPoint const from = contentOffset();
    animate(kZoomAnimation, zoomEase,
        [this, fromScale, from, scale, offset](CGFloat f) {
            applyZoom(fromScale + (scale - fromScale) * f, { from.x + (offset.x - from.x) * f, from.y + (offset.y - from.y) * f });
        },
        [this] {
            // Runs only when the motion completes; a touch or a newer motion that stops it skips
            // this message.
            objc::sendIfResponds(m_delegate.lock().get(), "scrollViewDidEndZooming:withView:atScale:", Ref<NSObject>(this),
                viewForZooming(), m_zoomScale);
        });
}

void UIScrollView::pinchBegan(CGPoint centre)
{
    auto view = viewForZooming();
    if (!view)
        return;
    stopMotion();
    m_zooming = true;
    m_pinchStartScale = m_zoomScale;
    CGPoint const offset = contentOffset();
    // The centre is kept both in the visible area and as an unzoomed content point, so every
    // change keeps that content under the fingers.
    m_pinchCentre = { centre.x - offset.x, centre.y - offset.y };
    m_pinchContentPoint = { centre.x / m_zoomScale, centre.y / m_zoomScale };
    objc::sendIfResponds(m_delegate.lock().get(), "scrollViewWillBeginZooming:withView:", Ref<NSObject>(this), view);
}

void UIScrollView::pinchChanged(CGFloat scale)
{
    if (!m_zooming)
        return;
    CGFloat const most = std::max(m_minimumZoomScale, m_maximumZoomScale);
    CGFloat wanted = m_pinchStartScale * std::max(kLeastScale, scale);
    // With bounce on, the scale may pass the limits, damped by springy; otherwise it is held
    // inside them.
    wanted = m_bouncesZoom ? springy(wanted, m_minimumZoomScale, most) : std::clamp(wanted, m_minimumZoomScale, most);
    applyZoom(wanted, offsetKeeping(m_pinchContentPoint, m_pinchCentre, wanted));
}

void UIScrollView::pinchEnded()
{
    if (!m_zooming)
        return;
    m_zooming = false;
    CGFloat const from = m_zoomScale;
    // The scale to return to, equal to the current one when the pinch stayed within the limits.
    CGFloat const to = std::clamp(from, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    auto finish = [this] {
        m_zoomBouncing = false;
        objc::sendIfResponds(m_delegate.lock().get(), "scrollViewDidEndZooming:withView:atScale:", Ref<NSObject>(this),
            viewForZooming(), m_zoomScale);
    };
    if (to == from) {
        finish();
        return;
    }
    animate(kZoomBounce, zoomEase,
        [this, from, to](CGFloat f) {
            CGFloat const scale = from + (to - from) * f;
            applyZoom(scale, offsetKeeping(m_pinchContentPoint, m_pinchCentre, scale));
        },
        finish);
    // Set after animate(), which first stops any running motion.
    m_zoomBouncing = true;
}

void UIScrollView::pinch(CGFloat scale, CGPoint centre)
{
    // When pinchBegan finds no zoom view, m_zooming stays false and the two later calls do
    // nothing.
    pinchBegan(centre);
    pinchChanged(scale);
    pinchEnded();
}

}
