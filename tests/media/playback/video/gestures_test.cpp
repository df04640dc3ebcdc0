// Taps and pans on a player view: the bars and their timing, taps in the bottom strip, the
// double tap, and pans that seek, change brightness and volume.

#include "tests/media/playback/video/video_fixture.h"

#include "platform/uikit/ui_screen.h"

namespace videotest {
namespace {

class Gestures : public VideoFixture {
protected:
    // Every test's player is "p" on two.mp4 with the given options, and listening starts before
    // any gesture.
    Ref<VideoPlayView> player(Value options)
    {
        options.set("src", clip("two.mp4"));
        create("p", std::move(options));
        listen("p", { "controlstoggle", "play", "pause" });
        return playView("p");
    }
    // Pans go through the direction recognizer, which turns them into seeks, brightness or volume
    // changes.
    void pan(VideoPlayView& v, CGPoint from, CGPoint by) { videotest::pan(*v.directionGestureRecognizer(), from, by); }
};

TEST_F(Gestures, ATapShowsTheBarsWhichHideEightSecondsLater)
{
    auto v = player(Value::dictionary({}));
    v->tapGesture()->tap({ 100, 50 });
    app.runUntilIdle();
    EXPECT_TRUE(v->isBarShown());
    // An origin of 180 minus the bar height puts the bar flush with the bottom of a 180-point-high
    // view.
    EXPECT_EQ(v->bottomBarBackView()->frame().origin.y, 180 - VideoPlayView::kBarHeight);
    EXPECT_EQ(lastDetail("p", "controlstoggle"), Value::dictionary({ { "show", true } }));
    // At 7.9 s after the tap the bars are still up; 0.2 s more passes the 8 s hide and sends its
    // event.
    loop.advance(7.9);
    EXPECT_TRUE(v->isBarShown());
    loop.advance(0.2);
    EXPECT_FALSE(v->isBarShown());
    EXPECT_EQ(lastDetail("p", "controlstoggle"), Value::dictionary({ { "show", false } }));

    // A tap inside the shown strip belongs to the controls, not to the view.
    v->tapGesture()->tap({ 100, 50 });
    app.runUntilIdle();
    auto const toggles = count("p", "controlstoggle");
    // y = 170 falls inside the bottom strip, which starts at 180 minus the bar height, so the
    // controls take the tap and no toggle is sent.
    v->tapGesture()->tap({ 100, 170 });
    app.runUntilIdle();
    EXPECT_EQ(count("p", "controlstoggle"), toggles);
    EXPECT_TRUE(v->isBarShown());
}

TEST_F(Gestures, ADoubleTapTogglesPlaybackOnlyWhenThePlayGestureIsOn)
{
    // Each pass makes a fresh player, first with the play gesture off and then on.
    for (bool gesture : { false, true }) {
        auto v = player(Value::dictionary({ { "enable-play-gesture", gesture } }));
        app.recorder().clear();
        v->doubleGesture()->tap({ 100, 50 }, 2);
        app.runUntilIdle();
        EXPECT_EQ(count("p", "play"), gesture ? 1u : 0u) << gesture;
        // Its single taps came too: shown, then hidden again.
        EXPECT_EQ(count("p", "controlstoggle"), 0u) << "single taps go to the single-tap recognizer";
        v->tapGesture()->tap({ 100, 50 }, 2);
        app.runUntilIdle();
        // Two taps on the single-tap recognizer toggle twice: show, then hide.
        EXPECT_EQ(count("p", "controlstoggle"), 2u);
    }
}

TEST_F(Gestures, HorizontalPansSeekByOneAndAHalfTimesTheShareOfTheDuration)
{
    auto v = player(Value::dictionary({ { "duration", 100 }, { "show-center-play-btn", false } }));
    act("play", "p");
    ASSERT_TRUE(loaded("p"));
    app.runUntilIdle();
    ASSERT_EQ(v->slider()->maximumValue(), 100);
    // 160 points of a 320-point width is half the view. Times 1.5 that is 0.75 of 100 s, so 75 s,
    // shown as 01:15.
    pan(*v, { 20, 90 }, { 160, 0 });
    EXPECT_FLOAT_EQ(v->slider()->value(), 75);
    EXPECT_EQ(v->playTimeLabel()->text(), "01:15");
    EXPECT_FALSE(v->lockAutoUpdateSlider());
    // A finished pan leaves the slider free to follow playback again.
    EXPECT_EQ(v->lastSlideProgress(), 0);
    // Moving −320 from x = 300 would seek back 150 s, so the value clamps to 0.
    pan(*v, { 300, 90 }, { -320, 0 });
    EXPECT_FLOAT_EQ(v->slider()->value(), 0);
}

TEST_F(Gestures, VerticalPansChangeBrightnessAndVolumeOnlyInFullScreen)
{
    auto v = player(Value::dictionary({ { "show-center-play-btn", false }, { "show-mute-btn", true } }));
    auto screen = uikit::UIScreen::mainScreen();
    screen->setBrightness(0.5);
    pan(*v, { 20, 150 }, { 0, -90 });
    // Outside full screen the pan changes nothing.
    EXPECT_DOUBLE_EQ(screen->brightness(), 0.5) << "outside full screen";

    act("requestFullScreen", "p", 0);
    CGSize const size = v->bounds().size;
    v->videoPlayer()->setPlaybackVolume(0.2f);
    // The right side controls volume: half the height upward adds 1.5 × 0.5 = 0.75, taking 0.2 to
    // 0.95.
    pan(*v, { size.width * 0.75, size.height / 2 }, { 0, -size.height / 2 });
    EXPECT_FLOAT_EQ(v->videoPlayer()->playbackVolume(), 0.95f);
    EXPECT_FALSE(v->showMuteButton()->isOn());
    // A full-height pan down would subtract 1.5, so the volume clamps to 0 and the mute button
    // turns on.
    pan(*v, { size.width * 0.75, size.height / 2 }, { 0, size.height });
    EXPECT_FLOAT_EQ(v->videoPlayer()->playbackVolume(), 0);
    EXPECT_TRUE(v->showMuteButton()->isOn());
    // The left side controls brightness, and the same full-height pan drives it down to its floor.
    pan(*v, { 10, size.height / 2 }, { 0, size.height });
    EXPECT_NEAR(screen->brightness(), 0.01, 1e-6) << "never below 0.01";
}

}
}
