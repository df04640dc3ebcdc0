/*
 * Checks the view animation trace, which records each UIView animation with its duration, delay
 * and start time plus the alpha changes its block made. It also checks that the main screen tells
 * key-value observers of brightness only about real changes.
 */
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_view_animation_trace.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace uikit;

namespace {

using AnimationTraceTest = uikittest::UIKitFixture;

TEST_F(AnimationTraceTest, RecordsAnimationsAndTheAlphaChangesOfTheirBlocks)
{
    auto fading = objc::make<UIView>();
    auto other = objc::make<UIView>();
    fading->setAlpha(0.5);
    // Moving the loop clock forward first makes loop.now() nonzero, so a start time equal to it
    // must have been read from the loop and not left at zero.
    loop.advance(2);

    UIView::animateWithDurationDelayOptions(0.8, 0.1, 0, [&] {
        fading->setAlpha(0);
        other->setAlpha(1);
    }, nullptr);
    // This block changes other's alpha from 1 to 0.2, so other ends up with exactly one alpha
    // animation, this one.
    UIView::animateWithDuration(0.3, [&] { other->setAlpha(0.2); });

    ASSERT_EQ(ViewAnimationTrace::records().size(), 2u);
    auto const fades = ViewAnimationTrace::alphaAnimationsOf(fading.get());
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_DOUBLE_EQ(fades[0].duration, 0.8);
    EXPECT_DOUBLE_EQ(fades[0].delay, 0.1);
    EXPECT_DOUBLE_EQ(fades[0].startTime, loop.now());
    ASSERT_EQ(fades[0].alphaChanges.size(), 1u);
    EXPECT_DOUBLE_EQ(fades[0].alphaChanges[0].from, 0.5);
    EXPECT_DOUBLE_EQ(fades[0].alphaChanges[0].to, 0);
    // other's alpha was 1 already: no change.
    EXPECT_EQ(ViewAnimationTrace::alphaAnimationsOf(other.get()).size(), 1u);

    // An alpha change made outside any animation block is not traced, so fading still has one.
    fading->setAlpha(1);
    EXPECT_EQ(ViewAnimationTrace::alphaAnimationsOf(fading.get()).size(), 1u);
}

TEST_F(AnimationTraceTest, ScreenBrightnessIsObservedOnRealChanges)
{
    auto screen = UIScreen::mainScreen();
    std::vector<CGFloat> seen;
    int token = 0;
    screen->addObserver(&token, "brightness", [&](std::string_view) { seen.push_back(screen->brightness()); });
    screen->setBrightness(0.7);
    // The repeated 0.7 must not notify, and 3 is clamped so the observer reads 1, which gives the
    // expected { 0.7, 1 }.
    screen->setBrightness(0.7);
    screen->setBrightness(3);
    screen->removeObserver(&token, "brightness");
    EXPECT_EQ(seen, (std::vector<CGFloat> { 0.7, 1 }));
}

}
