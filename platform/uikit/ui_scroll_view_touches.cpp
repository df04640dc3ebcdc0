// A scroll view under a finger: drags, the motion after the lift and paging.

#include "platform/uikit/ui_scroll_view.h"

#include "platform/objc/optional_send.h"

#include <algorithm>
#include <cmath>

namespace uikit {

namespace {

// Share of the fling's way left when its deceleration stops.
constexpr CGFloat kDecayLeft = 0.01;
constexpr NSTimeInterval kSettle = 0.3;
// Below this speed (points per second) a paging view settles on the nearest page.
constexpr CGFloat kPageFlick = 200;

CGFloat settleEase(CGFloat t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
CGFloat flingDecay(CGFloat t) { return (1 - std::pow(kDecayLeft, t)) / (1 - kDecayLeft); }

// A finger pulling past an edge moves the content half as far.
CGFloat rubberBand(CGFloat raw, CGFloat least, CGFloat most)
{
    if (raw < least)
        return least - (least - raw) / 2;
    if (raw > most)
        return most + (raw - most) / 2;
    return raw;
}

// The page an axis settles on; `start` is the offset when the finger came down.
CGFloat pageOffset(CGFloat start, CGFloat now, CGFloat velocity, CGFloat page, CGFloat least, CGFloat most)
{
    if (page <= 0)
        return std::clamp(now, least, most);
    CGFloat index = std::round(now / page);
    if (std::abs(velocity) >= kPageFlick)
        index = std::round(start / page) + (velocity < 0 ? 1 : -1);
    CGFloat const last = std::floor(most / page + 0.5);
    index = std::clamp<CGFloat>(index, std::ceil(least / page), std::max<CGFloat>(0, last));
    return std::clamp(index * page, least, most);
}

}

void UIScrollView::touchBegan()
{
    stopMotion();
    m_tracking = true;
    m_dragging = false;
    m_dragStartOffset = contentOffset();
}

void UIScrollView::touchMoved(CGPoint translation)
{
    if (!m_tracking || !m_scrollEnabled)
        return;
    if (!m_dragging) {
        m_dragging = true;
        tell("scrollViewWillBeginDragging:");
    }
    CGPoint const least = minimumContentOffset();
    CGPoint const most = maximumContentOffset();
    CGPoint offset = m_dragStartOffset;
    if (scrollsHorizontally())
        offset.x = m_bounces ? rubberBand(offset.x - translation.x, least.x, most.x) : std::clamp(offset.x - translation.x, least.x, most.x);
    if (scrollsVertically())
        offset.y = m_bounces ? rubberBand(offset.y - translation.y, least.y, most.y) : std::clamp(offset.y - translation.y, least.y, most.y);
    setContentOffset(offset);
}

void UIScrollView::touchEnded(CGPoint velocity)
{
    m_tracking = false;
    if (!m_dragging)
        return;
    m_dragging = false;
    if (!scrollsHorizontally())
        velocity.x = 0;
    if (!scrollsVertically())
        velocity.y = 0;
    CGPoint const now = contentOffset();
    CGPoint target;
    bool decays = false;
    if (m_pagingEnabled) {
        CGPoint const least = minimumContentOffset();
        CGPoint const most = maximumContentOffset();
        CGSize const page = bounds().size;
        target = { pageOffset(m_dragStartOffset.x, now.x, velocity.x, page.width, least.x, most.x),
            pageOffset(m_dragStartOffset.y, now.y, velocity.y, page.height, least.y, most.y) };
    } else {
        target = restingOffsetAfter(velocity);
        decays = velocity.x != 0 || velocity.y != 0;
    }
    bool const willDecelerate = target != now;
    objc::sendIfResponds(m_delegate.lock().get(), "scrollViewDidEndDragging:willDecelerate:", Ref<NSObject>(this), willDecelerate);
    if (!willDecelerate)
        return;
    NSTimeInterval duration = kSettle;
    if (decays)
        duration = std::max(kSettle, std::log(kDecayLeft) / (1000 * std::log(m_decelerationRate)));
    decelerateTo(target, duration, decays);
}

CGPoint UIScrollView::restingOffsetAfter(CGPoint velocity) const
{
    // Speed kept per millisecond: the way left is v * rate / (1 - rate) milliseconds' worth.
    CGFloat const reach = m_decelerationRate / (1 - m_decelerationRate) / 1000;
    CGPoint const now = contentOffset();
    return clampedOffset({ now.x - velocity.x * reach, now.y - velocity.y * reach });
}

void UIScrollView::decelerateTo(CGPoint target, NSTimeInterval duration, bool decays)
{
    CGPoint const from = contentOffset();
    tell("scrollViewWillBeginDecelerating:");
    animate(duration, decays ? flingDecay : settleEase,
        [this, from, target](CGFloat f) {
            setContentOffset({ from.x + (target.x - from.x) * f, from.y + (target.y - from.y) * f });
        },
        [this] {
            m_decelerating = false;
            tell("scrollViewDidEndDecelerating:");
        });
    // animate() stopped what ran before, clearing the flag.
    m_decelerating = true;
}

void UIScrollView::drag(CGPoint translation)
{
    touchBegan();
    touchMoved(translation);
    touchEnded({});
}

void UIScrollView::fling(CGPoint translation, CGPoint velocity)
{
    touchBegan();
    touchMoved(translation);
    touchEnded(velocity);
}

}
