/*
 * Drives a UIScrollView through zooming, zoom-to-rect, drags, flings, pinches, paging swipes,
 * safe-area insets and rendering, and checks both its state and what its delegate hears. ScrollLog
 * is registered as an Objective-C class so the scroll view can send it delegate selectors. Each of
 * its handlers records a name in `calls`, and it answers the zoom question with `zoomed`. The
 * fixture builds a fresh scroll view in SetUp with ScrollLog as its delegate, and tests that zoom
 * call zoomable() first. Motions run on the fixture's `loop`, so tests advance it until the
 * motions settle.
 */
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_finger.h"
#include "platform/uikit/ui_scroll_view.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/uikit_fixture.h"
#include "tests/support/pixel_probes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace uikit;

namespace {

// Hears a scroll view's delegate calls, the same call in a row noted once, and zooms `zoomed`.
class ScrollLog : public NSObject {
    OBJC_CLASS(ScrollLog, NSObject)
public:
    // Binds each delegate selector to a member, so the scroll view's sends arrive at these
    // handlers.
    static void defineMethods(objc::ClassBuilder<ScrollLog>& b)
    {
        b.method("scrollViewDidScroll:", &ScrollLog::didScroll);
        b.method("scrollViewWillBeginDragging:", &ScrollLog::willBeginDragging);
        b.method("scrollViewDidEndDragging:willDecelerate:", &ScrollLog::didEndDragging);
        b.method("scrollViewWillBeginDecelerating:", &ScrollLog::willBeginDecelerating);
        b.method("scrollViewDidEndDecelerating:", &ScrollLog::didEndDecelerating);
        b.method("scrollViewDidEndScrollingAnimation:", &ScrollLog::didEndScrollingAnimation);
        b.method("viewForZoomingInScrollView:", &ScrollLog::viewForZooming);
        b.method("scrollViewWillBeginZooming:withView:", &ScrollLog::willBeginZooming);
        b.method("scrollViewDidZoom:", &ScrollLog::didZoom);
        b.method("scrollViewDidEndZooming:withView:atScale:", &ScrollLog::didEndZooming);
    }

    void didScroll(Ref<NSObject>) { note("didScroll"); }
    void willBeginDragging(Ref<NSObject>) { note("willBeginDragging"); }
    // The decelerate flag gives its own name, so the expected lists can tell a drag lifted still
    // from one that keeps moving.
    void didEndDragging(Ref<NSObject>, bool decelerate) { note(decelerate ? "didEndDragging decelerating" : "didEndDragging"); }
    void willBeginDecelerating(Ref<NSObject>) { note("willBeginDecelerating"); }
    void didEndDecelerating(Ref<NSObject>) { note("didEndDecelerating"); }
    void didEndScrollingAnimation(Ref<NSObject>) { note("didEndScrollingAnimation"); }
    // A null `zoomed` leaves the scroll view nothing to zoom, which NothingZoomsWithoutAViewToZoom
    // relies on.
    Ref<UIView> viewForZooming(Ref<NSObject>) { return zoomed; }
    void willBeginZooming(Ref<NSObject>, Ref<UIView> view)
    {
        note("willBeginZooming");
        // Checks that the view handed back is the one this object gave out.
        EXPECT_EQ(view, zoomed);
    }
    void didZoom(Ref<NSObject>) { note("didZoom"); }
    void didEndZooming(Ref<NSObject>, Ref<UIView> view, CGFloat scale)
    {
        note("didEndZooming");
        EXPECT_EQ(view, zoomed);
        // Kept so a test can read the scale a pinch settled at after any bounce.
        endScale = scale;
    }

    // Because runs collapse, the expected lists hold a single didScroll per phase of a motion. The
    // same name is recorded again after a different one.
    void note(std::string call)
    {
        if (calls.empty() || calls.back() != call)
            calls.push_back(std::move(call));
    }

    std::vector<std::string> calls;
    Ref<UIView> zoomed;
    // Stays 0 until some zoom ends.
    CGFloat endScale { 0 };
};

OBJC_DEFINE_CLASS(ScrollLog)

class ScrollViewTest : public uikittest::UIKitFixture {
protected:
    // Registers ScrollLog with the Objective-C registry so its selectors can be sent to it.
    ScrollViewTest() { objc::registerClass<ScrollLog>(); }

    // A 200 x 200 view over 200 x 600 of content, a 400 x 400 view to zoom from 1 to 2.5.
    void SetUp() override
    {
        // The content is as wide as the view and taller than it, so only the vertical axis
        // scrolls.
        scroll = objc::make<UIScrollView>(CGRect { { 0, 0 }, { 200, 200 } });
        scroll->setContentSize({ 200, 600 });
        // The zoom view is made here but not added, so a test that skips zoomable() has it only as
        // the delegate's answer.
        log->zoomed = objc::make<UIView>(CGRect { { 0, 0 }, { 400, 400 } });
        scroll->setDelegate(log);
        scroll->setMinimumZoomScale(1);
        scroll->setMaximumZoomScale(2.5);
    }

    // Puts the zoom view into the scroll view and sets the content to its 400 x 400, the size that
    // zoomScale multiplies.
    void zoomable()
    {
        scroll->addSubview(log->zoomed);
        scroll->setContentSize({ 400, 400 });
    }

    // Initialised before the constructor body and SetUp run. DelegateIsHeldWeakly clears it to
    // drop the delegate.
    Ref<ScrollLog> log { objc::make<ScrollLog>() };
    Ref<UIScrollView> scroll;
};

TEST_F(ScrollViewTest, ZoomScaleStaysWithinItsLimits)
{
    zoomable();
    struct Case {
        CGFloat asked;
        CGFloat kept;
    };
    // Each asked scale should come back clamped to [1, 2.5]: 4 gives 2.5, 0.5 gives 1, and values
    // inside the range are kept.
    for (auto const& c : { Case { 4, 2.5 }, Case { 0.5, 1 }, Case { 1.8, 1.8 }, Case { 2.5, 2.5 } }) {
        scroll->setZoomScale(c.asked);
        EXPECT_DOUBLE_EQ(scroll->zoomScale(), c.kept) << c.asked;
        // The content grows with the scale from 400 x 400, so 1.8 gives 720 x 720, while the zoom
        // view's origin stays at zero.
        EXPECT_EQ(scroll->contentSize(), (CGSize { 400 * c.kept, 400 * c.kept })) << c.asked;
        EXPECT_EQ(log->zoomed->frame().origin, (CGPoint { 0, 0 })) << c.asked;
    }

    // A pinch past the top springs past it, then back on release.
    scroll->setZoomScale(1);
    scroll->pinchBegan({ 100, 100 });
    // From scale 1, a factor of 4 would reach 4. With bouncing on, the scale overshoots 2.5 but is
    // held short of 4.
    scroll->pinchChanged(4);
    EXPECT_TRUE(scroll->isZooming());
    EXPECT_GT(scroll->zoomScale(), 2.5);
    EXPECT_LT(scroll->zoomScale(), 4);
    // Release starts a spring back, and 0.5 seconds of the loop completes it. The end-zooming call
    // then reports the limit, not the overshoot.
    scroll->pinchEnded();
    EXPECT_TRUE(scroll->isZoomBouncing());
    loop.advance(0.5);
    EXPECT_FALSE(scroll->isZoomBouncing());
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2.5);
    EXPECT_DOUBLE_EQ(log->endScale, 2.5);

    // Without the bounce a pinch stops at the limit.
    scroll->setBouncesZoom(false);
    scroll->pinchBegan({ 100, 100 });
    // A factor of 0.1 stops at the minimum of 1 at once, leaving no bounce to wait for.
    scroll->pinchChanged(0.1);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
    scroll->pinchEnded();
    EXPECT_DOUBLE_EQ(log->endScale, 1);
}

TEST_F(ScrollViewTest, NothingZoomsWithoutAViewToZoom)
{
    // With no zoom view, setting a scale, pinching and zooming to a rectangle all leave the scale
    // at 1, and the delegate hears no call at all.
    log->zoomed = nullptr;
    scroll->setZoomScale(2);
    scroll->pinch(2, { 100, 100 });
    scroll->zoomToRect({ { 0, 0 }, { 50, 50 } }, true);
    loop.advance(1);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(ScrollViewTest, ZoomToRectCentresTheRectangleAsFarAsTheContentAllows)
{
    zoomable();
    struct Case {
        char const* name;
        CGRect rect;
        bool animated;
        CGFloat scale;
        // Where the rectangle's centre ends up in the view's visible area.
        CGPoint centreShown;
    };
    // The scale is 200 divided by the side that needs the smaller scale, clamped to [1, 2.5]. The
    // offset centres the scaled centre, kept within [0, content - 200]. At the far corner, 200 /
    // 50 = 4 is clamped to 2.5, and the centre 375 becomes 937.5 in content 1000. The offset stops
    // at 800, so the centre shows at 137.5.
    Case const cases[] = {
        { "fills the view", { { 100, 100 }, { 100, 100 } }, false, 2, { 100, 100 } },
        { "the wider side decides", { { 200, 150 }, { 160, 80 } }, true, 1.25, { 100, 100 } },
        { "smaller than the top scale allows", { { 150, 150 }, { 10, 10 } }, false, 2.5, { 100, 100 } },
        { "larger than the content", { { 0, 0 }, { 800, 800 } }, true, 1, { 200, 200 } },
        { "at an edge, kept inside the content", { { 0, 0 }, { 100, 100 } }, false, 2, { 100, 100 } },
        { "at the far corner", { { 350, 350 }, { 50, 50 } }, false, 2.5, { 137.5, 137.5 } },
    };
    for (auto const& c : cases) {
        // Each case starts unzoomed at the origin, so no case depends on the one before.
        scroll->setZoomScale(1);
        scroll->setContentOffset({ 0, 0 });
        log->calls.clear();
        scroll->zoomToRect(c.rect, c.animated);
        loop.advance(0.5);
        // An animated zoom ends with didEndZooming, while an immediate one ends with didZoom.
        EXPECT_EQ(log->calls.back(), c.animated ? "didEndZooming" : "didZoom") << c.name;
        EXPECT_DOUBLE_EQ(scroll->zoomScale(), c.scale) << c.name;
        // Takes the rectangle's centre from the zoom view into the scroll view's content
        // coordinates. Subtracting the offset gives where that centre shows.
        CGPoint const centre = log->zoomed->convertPointToView(
            { c.rect.origin.x + c.rect.size.width / 2, c.rect.origin.y + c.rect.size.height / 2 }, scroll);
        CGPoint const offset = scroll->contentOffset();
        EXPECT_NEAR(centre.x - offset.x, c.centreShown.x, 1e-9) << c.name;
        EXPECT_NEAR(centre.y - offset.y, c.centreShown.y, 1e-9) << c.name;
        // Only x is range-checked; every case is square, so y follows the same numbers.
        EXPECT_GE(offset.x, 0) << c.name;
        EXPECT_LE(offset.x, scroll->maximumContentOffset().x) << c.name;
    }
}

TEST_F(ScrollViewTest, DelegateHearsDragsFlingsPinchesAndAnimationsInOrder)
{
    zoomable();
    // zoomable() adds the zoom view, and then the content goes back to 200 x 600, leaving 400
    // points of vertical travel.
    scroll->setContentSize({ 200, 600 });
    struct Case {
        char const* name;
        std::function<void(UIScrollView&)> act;
        std::vector<std::string> calls;
        CGPoint offset;
    };
    // The fling rests at the 50 dragged plus 300 * 0.998 / 0.002 / 1000 = 149.7, so 199.7. At 5000
    // that travel would pass the end, so it stops at 600 - 200 = 400. A pinch by 2 about (100,
    // 100) keeps that content point under the fingers: it becomes (200, 200), so the offset is
    // (100, 100). Sideways, the content is exactly as wide as the view, so nothing scrolls and no
    // didScroll is heard.
    Case const cases[] = {
        { "a drag lifted still", [](UIScrollView& s) { s.drag({ 0, -50 }); },
            { "willBeginDragging", "didScroll", "didEndDragging" }, { 0, 50 } },
        { "a fling", [](UIScrollView& s) { s.fling({ 0, -50 }, { 0, -300 }); },
            { "willBeginDragging", "didScroll", "didEndDragging decelerating",
                "willBeginDecelerating", "didScroll", "didEndDecelerating" },
            { 0, 50 + 300 * 0.998 / 0.002 / 1000 } },
        { "a fling that reaches the end stops there", [](UIScrollView& s) { s.fling({ 0, -50 }, { 0, -5000 }); },
            { "willBeginDragging", "didScroll", "didEndDragging decelerating", "willBeginDecelerating", "didScroll",
                "didEndDecelerating" },
            { 0, 400 } },
        { "pulled past the top, it springs back", [](UIScrollView& s) { s.drag({ 0, 80 }); },
            { "willBeginDragging", "didScroll", "didEndDragging decelerating", "willBeginDecelerating", "didScroll",
                "didEndDecelerating" },
            { 0, 0 } },
        { "sideways, the axis that fits does not move", [](UIScrollView& s) { s.drag({ -60, 0 }); },
            { "willBeginDragging", "didEndDragging" }, { 0, 0 } },
        { "a pinch", [](UIScrollView& s) { s.pinch(2, { 100, 100 }); },
            { "willBeginZooming", "didScroll", "didZoom", "didEndZooming" }, { 100, 100 } },
        { "an animated offset", [](UIScrollView& s) { s.setContentOffsetAnimated({ 0, 120 }, true); },
            { "didScroll", "didEndScrollingAnimation" }, { 0, 120 } },
    };
    for (auto const& c : cases) {
        scroll->setZoomScale(1);
        // Restored each time because the pinch case changes the content size.
        scroll->setContentSize({ 200, 600 });
        scroll->setContentOffset({ 0, 0 });
        log->calls.clear();
        c.act(*scroll);
        // Five seconds outlast every motion here, so all the flags checked below must be clear.
        loop.advance(5);
        EXPECT_EQ(log->calls, c.calls) << c.name;
        EXPECT_NEAR(scroll->contentOffset().x, c.offset.x, 1e-6) << c.name;
        EXPECT_NEAR(scroll->contentOffset().y, c.offset.y, 1e-6) << c.name;
        EXPECT_FALSE(scroll->isDragging() || scroll->isDecelerating() || scroll->isTracking() || scroll->isZooming()) << c.name;
    }
}

TEST_F(ScrollViewTest, FlagsFollowTheFingerAndATouchStopsTheMotion)
{
    // A touch alone sets tracking; dragging needs a move.
    scroll->touchBegan();
    EXPECT_TRUE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDragging());
    scroll->touchMoved({ 0, -40 });
    EXPECT_TRUE(scroll->isDragging());
    // Lifting with a velocity ends tracking and dragging and starts deceleration.
    scroll->touchEnded({ 0, -400 });
    EXPECT_FALSE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_TRUE(scroll->isDecelerating());
    loop.advance(0.2);
    // After 0.2 seconds the motion has carried the offset past the 40 points dragged.
    CGFloat const caught = scroll->contentOffset().y;
    EXPECT_GT(caught, 40);

    log->calls.clear();
    // A new touch halts the deceleration where it stands. The offset then holds for 5 seconds, and
    // no end-of-deceleration call is sent.
    scroll->touchBegan();
    EXPECT_FALSE(scroll->isDecelerating());
    loop.advance(5);
    EXPECT_EQ(scroll->contentOffset().y, caught);
    EXPECT_TRUE(log->calls.empty()) << "a stopped motion does not end as one that ran out";

    // Without bounces a pull past the top stays at the top.
    scroll->setBounces(false);
    // With bounces off, a 300-point pull down is held at offset 0 instead of overshooting.
    scroll->drag({ 0, 300 });
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, DelegateIsHeldWeakly)
{
    // Once the fixture's strong reference is dropped, this handle locks to null, so the scroll
    // view holds no strong reference of its own.
    Weak<ScrollLog> held(log);
    log = nullptr;
    EXPECT_EQ(held.lock(), nullptr);
    // A fling with the delegate gone still runs to its end, and delegate() then reads null.
    scroll->fling({ 0, -50 }, { 0, -300 });
    loop.advance(5);
    EXPECT_EQ(scroll->delegate(), nullptr);
    EXPECT_GT(scroll->contentOffset().y, 50);
}

TEST_F(ScrollViewTest, InsetsAdjustForTheSafeAreaByBehaviour)
{
    auto window = objc::make<UIWindow>(CGRect { { 0, 0 }, { 390, 844 } });
    window->setSafeAreaInsets({ 47, 0, 34, 0 });
    auto shown = objc::make<UIScrollView>(CGRect { { 0, 0 }, { 390, 844 } });
    window->addSubview(shown);
    shown->setContentInset({ 10, 0, 0, 0 });
    struct Case {
        NSInteger behaviour;
        CGSize content;
        UIEdgeInsets adjusted;
    };
    // The adjusted inset is the content inset plus the safe area where the behaviour applies: 10 +
    // 47 = 57 on top, 0 + 34 at the bottom. Never adds nothing. Always adds it even for 100-point
    // content. Automatic adds it for 2000-point content. ScrollableAxes adds it only on an axis
    // that scrolls, and 100 points inside 844 does not scroll.
    Case const cases[] = {
        { UIScrollViewContentInsetAdjustmentNever, { 390, 2000 }, { 10, 0, 0, 0 } },
        { UIScrollViewContentInsetAdjustmentAlways, { 390, 100 }, { 57, 0, 34, 0 } },
        { UIScrollViewContentInsetAdjustmentAutomatic, { 390, 2000 }, { 57, 0, 34, 0 } },
        { UIScrollViewContentInsetAdjustmentScrollableAxes, { 390, 100 }, { 10, 0, 0, 0 } },
    };
    for (auto const& c : cases) {
        shown->setContentInsetAdjustmentBehavior(c.behaviour);
        shown->setContentSize(c.content);
        EXPECT_EQ(shown->adjustedContentInset(), c.adjusted) << c.behaviour;
        // A negative minimum lets the top inset scroll into view.
        EXPECT_EQ(shown->minimumContentOffset().y, -c.adjusted.top) << c.behaviour;
    }
    // The last case left content shorter than the view, so the maximum equals the minimum of -10.
    EXPECT_EQ(shown->maximumContentOffset().y, -10) << "content that fits rests at its top";
    shown->setContentSize({ 390, 2000 });
    shown->setContentInsetAdjustmentBehavior(UIScrollViewContentInsetAdjustmentAutomatic);
    // The maximum is content height plus bottom inset minus view height, 2000 + 34 - 844 = 1190;
    // the top inset plays no part.
    EXPECT_EQ(shown->maximumContentOffset().y, 2000 + 34 - 844);
}

TEST_F(ScrollViewTest, SwipesTurnPagesAndSettleOnThem)
{
    auto window = objc::make<UIWindow>(CGRect { { 0, 0 }, { 390, 844 } });
    window->makeKeyAndVisible();
    // The pager starts 100 points down the screen, so a finger at y 250 lands 150 points into it.
    // It holds three 390-point pages side by side.
    auto pages = objc::make<UIScrollView>(CGRect { { 0, 100 }, { 390, 300 } });
    pages->setPagingEnabled(true);
    pages->setContentSize({ 390 * 3, 300 });
    pages->setDelegate(log);
    window->addSubview(pages);
    struct Case {
        char const* name;
        CGPoint from;
        CGPoint to;
        NSTimeInterval seconds;
        CGFloat page;
    };
    // The cases share one pager, and each starts on the page the previous one ended on. A quick
    // swipe goes from 0 to 1, a slow 40-point move stays on 1, and a slow 250-point move reaches
    // 2. Nothing lies past 2, and a quick swipe right returns to 1.
    Case const cases[] = {
        { "a quick swipe left turns to the next page", { 300, 250 }, { 200, 250 }, 0.2, 1 },
        { "a slow short one settles back", { 300, 250 }, { 260, 260 }, 1, 1 },
        { "a slow one past half way goes on", { 350, 250 }, { 100, 250 }, 2, 2 },
        { "there is no page past the last", { 300, 250 }, { 50, 250 }, 0.2, 2 },
        { "a quick swipe right turns back", { 100, 250 }, { 150, 250 }, 0.1, 1 },
    };
    for (auto const& c : cases) {
        auto hit = hitTestScreen(c.from);
        ASSERT_TRUE(hit) << c.name;
        bool lifted = false;
        // swipeWithFinger returns while the finger is still down, so the pager is tracking; the
        // callback runs on lift.
        EXPECT_TRUE(swipeWithFinger(*hit, c.to, c.seconds, [&] { lifted = true; })) << c.name;
        EXPECT_TRUE(pages->isTracking()) << c.name;
        // One second past the swipe leaves time for the lift and for the page to settle.
        loop.advance(c.seconds + 1);
        EXPECT_TRUE(lifted) << c.name;
        EXPECT_EQ(pages->contentOffset(), (CGPoint { 390 * c.page, 0 })) << c.name;
        EXPECT_FALSE(pages->isDecelerating()) << c.name;
    }
    // Settling on a page is reported as the end of a deceleration.
    EXPECT_EQ(log->calls.back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, ASwipeMovesTheDeepestScrollViewThatMovesAlongIt)
{
    struct Case {
        char const* name;
        CGSize inner;
        bool innerMoves;
    } const cases[] = {
        { "a photo at its own size leaves the swipe to the pager", { 390, 300 }, false },
        { "a zoomed photo pans", { 780, 600 }, true },
        { "one that only scrolls up and down leaves it too", { 390, 900 }, false },
    };
    for (auto const& c : cases) {
        // Each case builds its own window and pager, and hides the window at the end so that only
        // the next case's window is shown.
        auto window = objc::make<UIWindow>(CGRect { { 0, 0 }, { 390, 844 } });
        window->makeKeyAndVisible();
        auto pages = objc::make<UIScrollView>(CGRect { { 0, 100 }, { 390, 300 } });
        pages->setPagingEnabled(true);
        pages->setContentSize({ 390 * 3, 300 });
        window->addSubview(pages);
        auto inner = objc::make<UIScrollView>(CGRect { { 0, 0 }, { 390, 300 } });
        inner->setContentSize(c.inner);
        pages->addSubview(inner);
        // Screen point (300, 250) falls inside the inner view, and the swipe then moves 200 points
        // left in 0.2 seconds.
        auto hit = hitTestScreen({ 300, 250 });
        ASSERT_TRUE(hit) << c.name;
        EXPECT_TRUE(swipeWithFinger(*hit, { 100, 250 }, 0.2, nullptr)) << c.name;
        loop.advance(1.5);
        // The inner view takes the swipe only when its content is wider than its 390 points; the
        // pager then stays at 0. Otherwise the pager turns to 390 and the inner view does not
        // move.
        EXPECT_EQ(inner->contentOffset().x > 0, c.innerMoves) << c.name;
        EXPECT_EQ(pages->contentOffset().x, c.innerMoves ? 0 : 390) << c.name;
        window->setHidden(true);
    }
}

TEST_F(ScrollViewTest, RendersItsContentAtTheOffset)
{
    // A white backdrop 140 tall holds the scroll view 20 points down, so anything below the scroll
    // view's bottom at 120 shows the backdrop.
    auto frame = objc::make<UIView>(CGRect { { 0, 0 }, { 100, 140 } });
    frame->setBackgroundColor(UIColor::whiteColor());
    auto shown = objc::make<UIScrollView>(CGRect { { 0, 20 }, { 100, 100 } });
    shown->setClipsToBounds(true);
    shown->setContentSize({ 100, 300 });
    frame->addSubview(shown);
    auto band = [&](CGFloat y, Ref<UIColor> color) {
        auto view = objc::make<UIView>(CGRect { { 0, y }, { 100, 100 } });
        view->setBackgroundColor(std::move(color));
        shown->addSubview(view);
    };
    band(0, UIColor::redColor());
    band(100, UIColor::greenColor());
    band(200, UIColor::blueColor());
    struct Case {
        CGFloat offset;
        // The colours 10 points below the view's top and 10 above its bottom.
        std::uint32_t top;
        std::uint32_t bottom;
    };
    // Samples sit at backdrop y 30 and 110, which is content y offset + 10 and offset + 90. For
    // example, offset 50 gives 60 in the red band and 140 in the green.
    for (auto const& c : { Case { 0, 0xFF0000FF, 0xFF0000FF }, Case { 50, 0xFF0000FF, 0x00FF00FF },
             Case { 100, 0x00FF00FF, 0x00FF00FF }, Case { 200, 0x0000FFFF, 0x0000FFFF } }) {
        shown->setContentOffset({ 0, c.offset });
        // Rendered at scale 2, and PointPicture reads it back in points on the same scale.
        auto picture = renderViewToImage(frame.get(), 2);
        ASSERT_TRUE(picture);
        testsupport::PointPicture const points(*picture, 2);
        EXPECT_TRUE(testsupport::isColour(points.at(50, 30), c.top)) << c.offset;
        EXPECT_TRUE(testsupport::isColour(points.at(50, 110), c.bottom)) << c.offset;
        // y 130 lies below the scroll view, where the next band's content would show without
        // clipping.
        EXPECT_TRUE(testsupport::isColour(points.at(50, 130), 0xFFFFFFFF)) << "clipped at " << c.offset;
    }
}

}
