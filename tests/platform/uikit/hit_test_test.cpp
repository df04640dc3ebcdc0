/*
 * Tests hit testing within one view tree, across shown windows ordered by window level, and the
 * finger helpers that deliver taps, presses and swipes to whatever hitTestScreen finds.
 * hitTestScreen returns the front-most window, the deepest view hit and the point in that view's
 * coordinates. tapWithFinger, pressWithFinger and swipeWithFinger act on that result and report
 * whether anything took the touch. Windows made by shownWindow are key and visible and fill a
 * 390x844 screen.
 */
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_finger.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_long_press_gesture_recognizer.h"
#include "platform/uikit/ui_pan_gesture_recognizer.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_toolbar.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/action_recorder.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using namespace uikit;
using uikittest::ActionRecorder;

namespace {

using HitTest = uikittest::UIKitFixture;

// Makes a view with the given frame in the parent's coordinates and adds it as the parent's last
// subview, which the hit tests treat as the front-most.
Ref<UIView> viewAt(Ref<UIView> const& parent, CGRect frame)
{
    auto view = objc::make<UIView>(frame);
    parent->addSubview(view);
    return view;
}

// A higher level puts the window in front; the alert test uses 2000 to sit above a level-0 window.
Ref<UIWindow> shownWindow(CGFloat level = 0)
{
    auto window = objc::make<UIWindow>(CGRect { { 0, 0 }, { 390, 844 } });
    window->setWindowLevel(level);
    window->makeKeyAndVisible();
    return window;
}

TEST_F(HitTest, FindsTheDeepestFrontMostViewAFingerReaches)
{
    struct Case {
        char const* label;
        // Changes the tree: root (0,0 200x200) holding back (0,0 100x100) under front
        // (50,50 100x100), and inner (10,10 20x20) inside front.
        std::function<void(UIView& back, UIView& front, UIView& inner)> change;
        CGPoint point;
        // "root", "back", "front", "inner" or "" for none.
        char const* hit;
    };
    // In the outside row, inner at front's (120, 0) sits at root (170, 50), past front's right
    // edge at 150, so (175, 55) falls through to root. In the moved row, centring front at (150,
    // 150) makes it span 100 to 200, which leaves (75, 75) to back.
    Case const cases[] = {
        { "the front sibling where both are", [](UIView&, UIView&, UIView&) { }, { 90, 90 }, "front" },
        { "the back one where only it is", [](UIView&, UIView&, UIView&) { }, { 25, 25 }, "back" },
        { "a subview, in its superview's coordinates", [](UIView&, UIView&, UIView&) { }, { 65, 65 }, "inner" },
        { "the root beside them", [](UIView&, UIView&, UIView&) { }, { 190, 10 }, "root" },
        { "nothing outside the root", [](UIView&, UIView&, UIView&) { }, { 250, 10 }, "" },
        { "a hidden view is passed over", [](UIView&, UIView& front, UIView&) { front.setHidden(true); }, { 75, 75 }, "back" },
        { "so is one taking no touches, with its subviews",
            [](UIView&, UIView& front, UIView&) { front.setUserInteractionEnabled(false); }, { 65, 65 }, "back" },
        { "alpha 0.01 is transparent", [](UIView&, UIView& front, UIView&) { front.setAlpha(0.01); }, { 75, 75 }, "back" },
        { "alpha 0.02 is not", [](UIView&, UIView& front, UIView&) { front.setAlpha(0.02); }, { 90, 90 }, "front" },
        { "a subview outside its superview is not reached",
            [](UIView&, UIView&, UIView& inner) { inner.setFrame({ { 120, 0 }, { 20, 20 } }); },
            { 175, 55 }, "root" },
        { "a moved view is hit where it is now", [](UIView&, UIView& front, UIView&) { front.setCenter({ 150, 150 }); },
            { 75, 75 }, "back" },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.label);
        auto root = objc::make<UIView>(CGRect { { 0, 0 }, { 200, 200 } });
        auto back = viewAt(root, { { 0, 0 }, { 100, 100 } });
        auto front = viewAt(root, { { 50, 50 }, { 100, 100 } });
        auto inner = viewAt(front, { { 10, 10 }, { 20, 20 } });
        row.change(*back, *front, *inner);
        std::map<std::string, UIView*> const named {
            { "root", root.get() }, { "back", back.get() }, { "front", front.get() }, { "inner", inner.get() }, { "", nullptr } };
        // Row points are in root coordinates; for example, (65, 65) lies in front, which starts at
        // (50, 50), and in inner, which starts at front's (10, 10) and so covers root's 60 to 80,
        // so inner is hit.
        EXPECT_EQ(root->hitTest(row.point, nullptr).get(), named.at(row.hit));
        // pointInside is expected to follow only the root's own 200x200 bounds, whatever changed
        // below it; every row point is non-negative, so checking that x and y are under 200 is
        // enough.
        EXPECT_EQ(root->pointInside(row.point, nullptr), row.point.x < 200 && row.point.y < 200);
    }
}

TEST_F(HitTest, TheFrontMostWindowTakesTheFingerFirst)
{
    auto normal = shownWindow();
    auto alert = shownWindow(2000);
    auto behind = viewAt(normal, { { 0, 0 }, { 390, 844 } });
    auto card = viewAt(alert, { { 60, 300 }, { 270, 200 } });
    alert->setUserInteractionEnabled(false);
    auto hit = hitTestScreen({ 100, 400 });
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->view.get(), behind.get()) << "a window taking no touches lets them through";

    alert->setUserInteractionEnabled(true);
    hit = hitTestScreen({ 100, 400 });
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->window.get(), alert.get());
    EXPECT_EQ(hit->view.get(), card.get());
    // Taking the card's origin (60, 300) from (100, 400) gives (40, 100).
    EXPECT_EQ(hit->point, (CGPoint { 40, 100 }));
}

TEST_F(HitTest, AFingerTapsTheDeepestEnabledControlAndTheRecognizersAboveIt)
{
    auto window = shownWindow();
    auto outer = objc::make<UIControl>(CGRect { { 0, 0 }, { 200, 200 } });
    window->addSubview(outer);
    auto inner = objc::make<UIControl>(CGRect { { 10, 10 }, { 50, 50 } });
    outer->addSubview(inner);
    auto label = objc::make<UILabel>(CGRect { { 0, 0 }, { 50, 50 } });
    inner->addSubview(label);
    auto outerTarget = objc::make<ActionRecorder>();
    auto innerTarget = objc::make<ActionRecorder>();
    auto tapTarget = objc::make<ActionRecorder>();
    auto pressTarget = objc::make<ActionRecorder>();
    outer->addTarget(outerTarget, "fired:", UIControlEventTouchUpInside);
    inner->addTarget(innerTarget, "fired:", UIControlEventTouchDown | UIControlEventTouchUpInside);
    auto doubleTap = objc::make<UITapGestureRecognizer>()->initWithTarget(tapTarget, "fired:");
    static_cast<UITapGestureRecognizer&>(*doubleTap).setNumberOfTapsRequired(2);
    outer->addGestureRecognizer(doubleTap);
    auto press = objc::make<UILongPressGestureRecognizer>();
    press->initWithTarget(pressTarget, "fired:");
    press->setMinimumPressDuration(0.8);
    window->addGestureRecognizer(press);

    // (20, 20) passes through outer at (0, 0) and inner at (10, 10), and lands on the label
    // covering inner's 0 to 50, which is 10 to 60 in the window, so the deepest view is the label
    // rather than a control.
    auto hit = hitTestScreen({ 20, 20 });
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->view.get(), label.get());
    EXPECT_TRUE(tapWithFinger(*hit, 2));
    EXPECT_EQ(innerTarget->senders.size(), 4u) << "touch down and up inside, twice";
    EXPECT_TRUE(outerTarget->senders.empty()) << "only the deepest control";
    EXPECT_EQ(tapTarget->senders.size(), 1u) << "the superview's double-tap recognizer";

    // With inner disabled, the touch goes up to the next enabled control, outer, which listens
    // only for touch up inside.
    inner->setEnabled(false);
    EXPECT_TRUE(tapWithFinger(*hit, 1));
    EXPECT_EQ(outerTarget->senders.size(), 1u) << "a disabled control passes the touch up";

    // The long press sits on the window, an ancestor of the label, and needs 0.8 s: a 0.5 s press
    // gives nothing, and a 1 s press gives a began and an ended.
    EXPECT_TRUE(pressWithFinger(*hit, 0.5));
    EXPECT_TRUE(pressTarget->senders.empty()) << "shorter than the recognizer's minimum";
    EXPECT_TRUE(pressWithFinger(*hit, 1));
    EXPECT_EQ(pressTarget->senders.size(), 2u) << "began and ended";

    // A window shown last is front-most and has no subviews, so the hit is the window itself, and
    // a tap there is expected to report false.
    auto bare = shownWindow();
    auto nothing = hitTestScreen({ 20, 20 });
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->view.get(), bare.get());
    EXPECT_FALSE(tapWithFinger(*nothing, 1));
}

TEST_F(HitTest, AFingerTapsTheToolbarItemUnderItAndSwipesPanRecognizersOnTheClock)
{
    auto window = shownWindow();
    auto toolbar = objc::make<UIToolbar>(CGRect { { 0, 800 }, { 390, 44 } });
    window->addSubview(toolbar);
    auto cancelTarget = objc::make<ActionRecorder>();
    auto doneTarget = objc::make<ActionRecorder>();
    auto cancel = objc::make<UIBarButtonItem>()->initWithTitle("Cancel", UIBarButtonItemStylePlain, cancelTarget, "fired:");
    auto space = objc::make<UIBarButtonItem>()->initWithBarButtonSystemItem(UIBarButtonSystemItemFlexibleSpace, nullptr, {});
    auto done = objc::make<UIBarButtonItem>()->initWithTitle("Done", UIBarButtonItemStyleDone, doneTarget, "fired:");
    toolbar->setItems({ cancel, space, done });
    toolbar->layoutIfNeeded();
    auto doneLabel = toolbar->viewForItem(2);
    ASSERT_TRUE(doneLabel);
    // Items are laid out first so that viewForItem(2), the Done item, has bounds to aim at; the
    // centre of those bounds, converted with a null target view, becomes the screen point.
    CGPoint const onDone = doneLabel->convertPointToView(
        { doneLabel->bounds().size.width / 2, doneLabel->bounds().size.height / 2 }, nullptr);
    auto hit = hitTestScreen(onDone);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(tapWithFinger(*hit, 1));
    EXPECT_EQ(doneTarget->senders.size(), 1u);
    EXPECT_TRUE(cancelTarget->senders.empty());
    // (195, 822) is the middle of the 390-wide toolbar spanning y 800 to 844, where the flexible
    // space sits between the two items.
    auto between = hitTestScreen({ 195, 822 });
    ASSERT_TRUE(between);
    EXPECT_FALSE(tapWithFinger(*between, 1)) << "the space between takes nothing";

    auto panned = viewAt(window, { { 0, 100 }, { 390, 300 } });
    auto panTarget = objc::make<ActionRecorder>();
    auto pan = objc::make<UIPanGestureRecognizer>();
    pan->initWithTarget(panTarget, "fired:");
    panned->addGestureRecognizer(pan);
    bool lifted = false;
    auto start = hitTestScreen({ 300, 200 });
    ASSERT_TRUE(start);
    // The swipe runs from (300, 200) to (100, 250) over 0.3 s and calls the lambda on lift; it
    // returns with the pan only begun, and the rest plays out as the loop advances.
    EXPECT_TRUE(swipeWithFinger(*start, { 100, 250 }, 0.3, [&] { lifted = true; }));
    EXPECT_EQ(pan->state(), UIGestureRecognizerStateBegan);
    loop.advance(0.15);
    EXPECT_EQ(pan->state(), UIGestureRecognizerStateChanged);
    EXPECT_FALSE(lifted);
    // Halfway through the 0.3 s, the x translation should be about half of the full -200.
    EXPECT_NEAR(pan->translationInView(panned).x, -100, 4) << "halfway";
    loop.advance(0.15);
    EXPECT_TRUE(lifted);
    // At the end the translation is the whole move, (100 - 300, 250 - 200) = (-200, 50).
    EXPECT_EQ(pan->translationInView(panned), (CGPoint { -200, 50 }));
    EXPECT_GT(panTarget->senders.size(), 10u) << "began, a change a frame, ended";
}

}
