/*
 * Tests the two modes of H5VideoPlayOverlayView on a 320×180 overlay: a progress text box, and a
 * replay view with a button and a duration label. In either mode, the first init call builds the
 * subviews and later init calls reuse them, keeping the first text. The hide calls hide the
 * overlay together with those subviews. The replay button forwards taps to a weakly held delegate,
 * but only when that delegate answers onClickRepeatPlay.
 */
#include "media/playback/player_views/h5_video_play_overlay_view.h"
#include "platform/objc/send.h"
#include "platform/uikit/cg_geometry.h"
#include "tests/media/playback/player_views/player_views_fixture.h"

#include <gtest/gtest.h>

using namespace uikit;
using playerviewstest::CallCounter;

namespace {

class OverlayTest : public playerviewstest::PlayerViewsFixture {
protected:
    // A 320×180 frame puts the overlay's centre at (160, 90), which the layout checks expect for
    // the box and the button.
    Ref<H5VideoPlayOverlayView> overlay
        = objc::make<H5VideoPlayOverlayView>()->initWithFrame({ { 0, 0 }, { 320, 180 } });
};

CGPoint middleOf(CGRect frame) { return { CGRectGetMidX(frame), CGRectGetMidY(frame) }; }

TEST_F(OverlayTest, TheTextBoxKeepsItsFirstTextUntilUpdated)
{
    // The overlay answers cornerRadius 4 both directly and through a runtime message, yet its own
    // layer stays at 0; the 4 is applied to the label's layer instead.
    EXPECT_DOUBLE_EQ(overlay->cornerRadius(), 4);
    EXPECT_DOUBLE_EQ(objc::send<double>(overlay, "cornerRadius"), 4);
    EXPECT_DOUBLE_EQ(overlay->layer()->cornerRadius(), 0);

    overlay->initProgressViewWithText("00:10 / 01:00");
    auto label = overlay->infoLabel();
    ASSERT_TRUE(label);
    overlay->hideProgressView();
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_TRUE(label->isHidden());

    // A second init only unhides the existing label and keeps its text; updateProgress is what
    // changes the text.
    overlay->initProgressViewWithText("00:20 / 01:00");
    EXPECT_EQ(overlay->infoLabel(), label);
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), "00:10 / 01:00");
    overlay->updateProgress("00:20 / 01:00");
    EXPECT_EQ(label->text(), "00:20 / 01:00");
}

TEST_F(OverlayTest, TheTextBoxIsCentredAtItsFirstTextsSizePlusAMargin)
{
    overlay->setBackgroundColor(UIColor::redColor());
    overlay->initProgressViewWithText("00:10 / 01:00");
    auto label = overlay->infoLabel();
    // Measured from the first text, before the update: the box keeps that size plus 20 on each
    // axis, even after a longer text arrives.
    CGSize const fitted = label->sizeThatFits({});
    overlay->updateProgress("a much longer text than before");
    overlay->layoutIfNeeded();

    EXPECT_EQ(label->bounds().size, (CGSize { fitted.width + 20, fitted.height + 20 }));
    EXPECT_EQ(middleOf(label->frame()), (CGPoint { 160, 90 }));
    // The background was set to red beforehand, so this shows progress mode resets the overlay to
    // clear.
    EXPECT_TRUE(overlay->backgroundColor()->isEqual(UIColor::clearColor().get()));
    EXPECT_TRUE(label->backgroundColor()->isEqual(UIColor::colorWithRed(0, 0, 0, 0.8).get()));
    EXPECT_TRUE(label->textColor()->isEqual(UIColor::whiteColor().get()));
    EXPECT_DOUBLE_EQ(label->layer()->cornerRadius(), 4);
    EXPECT_EQ(label->textAlignment(), NSTextAlignmentCenter);
}

TEST_F(OverlayTest, TheReplayViewKeepsTheFirstDurationUnderACentredButton)
{
    overlay->initRepeatViewWithText("01:00");
    overlay->hideRepeatView();
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_TRUE(overlay->playButton()->isHidden());
    EXPECT_TRUE(overlay->playDuration()->isHidden());

    overlay->initRepeatViewWithText("02:00");
    overlay->layoutIfNeeded();
    auto button = overlay->playButton();
    auto duration = overlay->playDuration();
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_FALSE(button->isHidden());
    EXPECT_FALSE(duration->isHidden());
    EXPECT_EQ(duration->text(), "01:00");
    EXPECT_EQ(button->buttonType(), UIButtonTypeSystem);
    EXPECT_TRUE(button->tintColor()->isEqual(UIColor::whiteColor().get()));
    // A 45×45 button centred in 320×180 has its origin at (160 − 22.5, 90 − 22.5) = (137.5, 67.5).
    EXPECT_EQ(button->frame(), (CGRect { { 137.5, 67.5 }, { 45, 45 } }));
    // The duration label overlaps the button by 5 points: 112.5 − 5 = 107.5.
    EXPECT_DOUBLE_EQ(duration->frame().origin.y, CGRectGetMaxY(button->frame()) - 5);
    EXPECT_DOUBLE_EQ(CGRectGetMidX(duration->frame()), 160);
    EXPECT_EQ(duration->bounds().size, duration->sizeThatFits({}));
    EXPECT_DOUBLE_EQ(duration->font()->pointSize(), 12);
    // Replay mode dims the overlay with 50% black, unlike the clear background of progress mode.
    EXPECT_TRUE(overlay->backgroundColor()->isEqual(UIColor::colorWithRed(0, 0, 0, 0.5).get()));
}

TEST_F(OverlayTest, TheReplayButtonAsksTheDelegateToPlayAgain)
{
    overlay->initRepeatViewWithText("01:00");
    // A tap with no delegate set must simply do nothing.
    overlay->playButton()->tap();

    auto delegate = objc::make<CallCounter>();
    overlay->setDelegate(delegate);
    overlay->playButton()->tap();
    EXPECT_EQ(delegate->calls, 1);

    // A delegate that does not answer is skipped.
    auto silent = objc::make<UIView>();
    // A plain UIView does not answer onClickRepeatPlay, so the count stays at 1.
    overlay->setDelegate(silent);
    overlay->playButton()->tap();
    EXPECT_EQ(delegate->calls, 1);

    // Held weakly.
    overlay->setDelegate(delegate);
    // Once the only strong reference is dropped the weak one is empty, which shows the overlay
    // does not retain its delegate; clickPlayButton must then cope with a dead delegate.
    Weak<CallCounter> weak(delegate);
    delegate = nullptr;
    EXPECT_EQ(weak.lock(), nullptr);
    overlay->clickPlayButton();
}

}
