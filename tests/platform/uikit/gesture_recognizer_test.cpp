/*
 * Drives pan, tap and long-press recognizers directly through their move, tap and press methods,
 * and checks what their targets receive. ActionRecorder keeps the list of senders. The fixture
 * puts a 200x200 view at (100, 50) inside a 400x400 parent and attaches one pan recognizer to it,
 * so a point in the watched view maps into the parent by adding that origin. The multi-tap test
 * advances the fixture's loop clock to let the double-tap window run out.
 */
#include "platform/uikit/ui_long_press_gesture_recognizer.h"
#include "platform/uikit/ui_pan_gesture_recognizer.h"
#include "platform/uikit/ui_tap_gesture_recognizer.h"
#include "platform/uikit/ui_view.h"
#include "tests/platform/uikit/action_recorder.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

using namespace uikit;
using uikittest::ActionRecorder;

namespace {

class PanRecognizerTest : public uikittest::UIKitFixture {
protected:
    PanRecognizerTest()
    {
        parent->addSubview(watched);
        recognizer->initWithTarget(target, "fired:");
        watched->addGestureRecognizer(recognizer);
    }

    Ref<UIView> parent = objc::make<UIView>(CGRect { { 0, 0 }, { 400, 400 } });
    Ref<UIView> watched = objc::make<UIView>(CGRect { { 100, 50 }, { 200, 200 } });
    Ref<ActionRecorder> target = objc::make<ActionRecorder>();
    Ref<UIPanGestureRecognizer> recognizer = objc::make<UIPanGestureRecognizer>();
};

TEST_F(PanRecognizerTest, EachReportingStateSendsTheActionWithTheRecognizer)
{
    recognizer->move(UIGestureRecognizerStateBegan, { 10, 10 }, { 0, 0 });
    recognizer->move(UIGestureRecognizerStateChanged, { 15, 12 }, { 5, 2 });
    // A failed move sends nothing, so four moves give three actions, yet the state still ends at
    // Ended.
    recognizer->move(UIGestureRecognizerStateFailed, { 15, 12 }, { 5, 2 });
    recognizer->move(UIGestureRecognizerStateEnded, { 15, 12 }, { 5, 2 });

    ASSERT_EQ(target->senders.size(), 3u);
    EXPECT_EQ(target->senders[0].get(), recognizer.get());
    EXPECT_EQ(recognizer->state(), UIGestureRecognizerStateEnded);
}

TEST_F(PanRecognizerTest, LocationAndTranslationInTheWatchedAndAnotherView)
{
    recognizer->move(UIGestureRecognizerStateBegan, { 10, 20 }, { 0, 0 });
    recognizer->move(UIGestureRecognizerStateChanged, { 16, 28 }, { 6, 8 });

    EXPECT_EQ(recognizer->locationInView(watched), (CGPoint { 16, 28 }));
    // The point (16, 28) in the watched view plus its origin (100, 50) gives (116, 78) in the
    // parent; translation has no origin to add, so it reads the same in both views.
    EXPECT_EQ(recognizer->locationInView(parent), (CGPoint { 116, 78 }));
    EXPECT_EQ(recognizer->translationInView(watched), (CGPoint { 6, 8 }));
    EXPECT_EQ(recognizer->translationInView(parent), (CGPoint { 6, 8 }));

    // Resetting the translation to zero at (6, 8) makes the next reported (10, 10) read as (4, 2),
    // and a new Began starts it from zero again.
    recognizer->setTranslation({ 0, 0 }, watched);
    recognizer->move(UIGestureRecognizerStateChanged, { 20, 30 }, { 10, 10 });
    EXPECT_EQ(recognizer->translationInView(watched), (CGPoint { 4, 2 }));
    recognizer->move(UIGestureRecognizerStateBegan, { 0, 0 }, { 0, 0 });
    EXPECT_EQ(recognizer->translationInView(watched), (CGPoint { 0, 0 }));
}

TEST_F(PanRecognizerTest, ARecognizerWatchesOneViewAtATime)
{
    EXPECT_EQ(recognizer->view(), watched);
    ASSERT_EQ(watched->gestureRecognizers().size(), 1u);

    // Adding the recognizer to another view moves it there and drops it from the first view's
    // list.
    parent->addGestureRecognizer(recognizer);
    EXPECT_EQ(recognizer->view(), parent);
    EXPECT_TRUE(watched->gestureRecognizers().empty());

    parent->removeGestureRecognizer(recognizer);
    EXPECT_EQ(recognizer->view(), nullptr);
    EXPECT_TRUE(parent->gestureRecognizers().empty());
}

TEST_F(PanRecognizerTest, ADisabledRecognizerSendsNothing)
{
    recognizer->setEnabled(false);
    recognizer->move(UIGestureRecognizerStateBegan, { 1, 1 }, { 0, 0 });
    EXPECT_TRUE(target->senders.empty());
}

TEST_F(PanRecognizerTest, TapsAndLongPressesReachTheirTargetsOnlyWhileTheViewTakesTouches)
{
    auto tap = objc::make<UITapGestureRecognizer>();
    tap->initWithTarget(target, "fired:");
    auto press = objc::make<UILongPressGestureRecognizer>();
    press->initWithTarget(target, "fired:");
    watched->addGestureRecognizer(tap);
    watched->addGestureRecognizer(press);

    tap->tap({ 5, 6 });
    // The tap point (5, 6) in the watched view reads as (105, 56) in the parent.
    EXPECT_EQ(tap->locationInView(parent), (CGPoint { 105, 56 }));
    press->press();
    ASSERT_EQ(target->senders.size(), 3u) << "one tap, a long press's beginning and end";
    EXPECT_EQ(target->senders[0].get(), tap.get());
    EXPECT_EQ(press->state(), UIGestureRecognizerStatePossible);

    // Hiding the parent hides the watched view with it, and a view taking no touches blocks the
    // press, so neither gesture reaches the target and the count stays at 3.
    parent->setHidden(true);
    tap->tap();
    parent->setHidden(false);
    watched->setUserInteractionEnabled(false);
    press->press();
    EXPECT_EQ(target->senders.size(), 3u);
}

TEST_F(PanRecognizerTest, ASingleTapWaitsForTheDoubleTapToFailOnTheClock)
{
    struct Case {
        char const* what;
        NSUInteger taps;
        bool doubleTapHears;
        std::size_t singles;
        std::size_t doubles;
    };
    Case const cases[] = {
        { "one tap: single once the window passed", 1, true, 1, 0 },
        { "two taps: the double tap alone", 2, true, 0, 1 },
        { "three taps: a double, then the single left over", 3, true, 1, 1 },
        { "a disabled double tap fails at once", 2, false, 2, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto singleTarget = objc::make<ActionRecorder>();
        auto doubleTarget = objc::make<ActionRecorder>();
        auto single = objc::make<UITapGestureRecognizer>();
        single->initWithTarget(singleTarget, "fired:");
        auto twice = objc::make<UITapGestureRecognizer>();
        twice->initWithTarget(doubleTarget, "fired:");
        twice->setNumberOfTapsRequired(2);
        twice->setEnabled(c.doubleTapHears);
        // The single tap waits for the double tap to fail, which happens only once the multi-tap
        // window has passed on the loop's clock, or at once when the double tap is disabled.
        single->requireGestureRecognizerToFail(twice);
        watched->addGestureRecognizer(single);
        watched->addGestureRecognizer(twice);

        single->tap({ 5, 5 }, c.taps);
        twice->tap({ 5, 5 }, c.taps);
        // A disabled double tap lets the single tap fire straight away, so the half-window check
        // applies only to the listening cases.
        if (c.doubleTapHears) {
            EXPECT_TRUE(singleTarget->senders.empty()) << "nothing before the window passed";
            loop.advance(UITapGestureRecognizer::kMultiTapWindow / 2);
            EXPECT_TRUE(singleTarget->senders.empty());
        }
        // Advancing a full window settles every pending single; with three taps the double tap
        // takes the first two and the third is left to the single tap.
        loop.advance(UITapGestureRecognizer::kMultiTapWindow);
        EXPECT_EQ(singleTarget->senders.size(), c.singles);
        EXPECT_EQ(doubleTarget->senders.size(), c.doubles);
    }
}

}
