/*
 * Tests UIView block animations on the fixture's virtual clock. Properties changed inside the
 * animations block take their final value before the call returns. The completion waits until the
 * duration, plus any delay, has passed on the loop, and it runs on the next turn when the duration
 * is zero.
 */
#include "platform/objc/block.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_view.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace uikit;

namespace {

using ViewAnimationTest = uikittest::UIKitFixture;

TEST_F(ViewAnimationTest, FinalValuesAtOnceCompletionAfterTheDuration)
{
    auto view = objc::make<UIView>();
    bool insideBlock = false;
    std::optional<bool> finished;
    UIView::animateWithDurationCompletion(
        0.3,
        [&] {
            insideBlock = UIView::isInsideAnimationBlock();
            view->setAlpha(0.25);
        },
        [&](bool done) { finished = done; });
    EXPECT_TRUE(insideBlock);
    EXPECT_FALSE(UIView::isInsideAnimationBlock());
    EXPECT_DOUBLE_EQ(view->alpha(), 0.25);

    // The loop is drained before time moves. The clock then advances 0.29 s and 0.01 s, so the
    // completion is still pending just before the 0.3 s duration and has finished exactly at it.
    loop.runUntilIdle();
    loop.advance(0.29);
    EXPECT_FALSE(finished);
    loop.advance(0.01);
    EXPECT_EQ(finished, true);
}

TEST_F(ViewAnimationTest, TheDelayAddsToTheDurationThroughDynamicSend)
{
    int completions = 0;
    std::function<void()> const animations = [] { };
    // A finished call adds 1 and an unfinished one adds 100, so a total of exactly 1 means one
    // call that reported finished.
    std::function<void(bool)> const completion = [&](bool finished) { completions += finished ? 1 : 100; };
    objc::sendClass("UIView", "animateWithDuration:delay:options:animations:completion:", 0.3, 0.2, 0UL, animations,
        completion);
    // 0.49 s is just short of the 0.2 s delay plus the 0.3 s duration.
    loop.advance(0.49);
    EXPECT_EQ(completions, 0);
    loop.advance(0.01);
    EXPECT_EQ(completions, 1);
}

TEST_F(ViewAnimationTest, AZeroDurationCompletesOnTheNextTurnNotInsideTheCall)
{
    bool finished = false;
    // The animations block is null here. The completion must still be deferred to a loop turn and
    // never run inside the call.
    UIView::animateWithDurationCompletion(0, nullptr, [&](bool) { finished = true; });
    EXPECT_FALSE(finished);
    loop.runUntilIdle();
    EXPECT_TRUE(finished);
}

}
