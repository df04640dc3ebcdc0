// A player view over generated clips: preparing, time updates, the end, looping, deferred
// seeks, a failed source and the rebuilding play, picture scaling and a rotated recording.

#include "tests/media/playback/video/video_fixture.h"

#include "platform/uikit/render.h"

#include <fstream>
#include <limits>

namespace videotest {
namespace {

using namespace movieplayer;

// Everything comes from VideoFixture; the tests differ only in their clips and actions.
class Playback : public VideoFixture { };

TEST_F(Playback, PreparedClipSetsTheSliderRangeAndReportsTimeUpToTheEnd)
{
    auto player = create("p", Value::dictionary({ { "src", clip("two.mp4") } }));
    listen("p", { "play", "timeupdate", "ended", "waiting" });
    act("play", "p");
    // loaded waits until the source is ready, before its range is checked.
    ASSERT_TRUE(loaded("p"));
    app.runUntilIdle();
    auto v = playView("p");
    EXPECT_TRUE(v->slider()->isEnabled());
    // two.mp4 lasts 2 s, so the slider runs from 0 to 2 and the label reads 00:02.
    EXPECT_EQ(v->slider()->maximumValue(), 2);
    EXPECT_EQ(v->durationLabel()->text(), "00:02");

    // One second of simulated time gives currentTime 1 and a rendered frame.
    loop.advance(1.0);
    auto detail = lastDetail("p", "timeupdate");
    EXPECT_EQ(detail["currentTime"].asDouble(), 1);
    EXPECT_EQ(detail["duration"].asDouble(), 2);
    EXPECT_EQ(v->playTimeLabel()->text(), "00:01");
    EXPECT_NE(v->videoPlayer()->view()->image(), nullptr);

    // 1.5 s more takes playback to 2.5 s, past the end. That gives one ended event, a stopped
    // tick, and the overlay offering to play again with the full duration.
    loop.advance(1.5);
    app.runUntilIdle();
    EXPECT_EQ(count("p", "ended"), 1u);
    EXPECT_FALSE(v->isPlaying());
    EXPECT_FALSE(v->isTickRunning());
    ASSERT_NE(v->videoPlayOverlayView(), nullptr);
    EXPECT_FALSE(v->videoPlayOverlayView()->playButton()->isHidden());
    EXPECT_EQ(v->videoPlayOverlayView()->playDuration()->text(), "00:02");
    EXPECT_EQ(count("p", "waiting"), 0u);
    // Playing from the start reports play before any other event, and no waiting event comes.
    EXPECT_EQ(events("p").front(), "play");
}

// A page may give any number as a duration: past a long's seconds it is the longest one, and
// what is no finite number leaves the duration as it was.
TEST_F(Playback, DurationsPastTheFieldsRangeAreClampedAndNonNumbersRefused)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // The f suffix rounds the long maximum to 2^63, which is also what that maximum becomes as a
    // double, so the comparison with the reported duration holds.
    double const longest = 9223372036854775807.0f;
    // 2562047788015215 h × 3600 + 30 min × 60 + 7 s = 9223372036854775807 s, the long maximum
    // written as hours, minutes and seconds.
    char const* const longestText = "2562047788015215:30:07";
    // Each row gives the duration option at creation and an optional one set while playing, and a
    // null live value skips setOptions. For example, 30 and then infinity reports 30, while -1e308
    // at creation falls back to the clip's own 2 s.
    struct Case {
        Value option;
        Value live;
        double reported;
        char const* text;
    } const cases[] = {
        { 1e20, {}, longest, longestText },
        { 1e308, {}, longest, longestText },
        { -1e308, {}, 2, "00:02" },
        { kInfinity, {}, 2, "00:02" },
        { kNaN, {}, 2, "00:02" },
        { 30, 1e20, longest, longestText },
        { 30, 1e308, longest, longestText },
        { 30, kInfinity, 30, "00:30" },
        { 30, -kInfinity, 30, "00:30" },
        { 30, kNaN, 30, "00:30" },
    };
    int made = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option.asDouble() << ", live " << c.live.asDouble());
        // Each case uses a fresh id, p0 to p9, and closes its player at the end.
        std::string const id = "p" + std::to_string(made++);
        create(id, Value::dictionary({ { "src", clip("two.mp4") }, { "duration", c.option } }));
        listen(id, { "timeupdate" });
        act("play", id);
        ASSERT_TRUE(loaded(id));
        if (!c.live.isNull())
            act("setOptions", id, Value::dictionary({ { "duration", c.live } }));
        // Half a second of playing produces the timeupdate that carries the duration.
        loop.advance(0.5);
        app.runUntilIdle();
        EXPECT_EQ(lastDetail(id, "timeupdate")["duration"].asDouble(), c.reported);
        EXPECT_EQ(playView(id)->durationLabel()->text(), c.text);
        act("close", id);
    }
}

TEST_F(Playback, LoopingClipPlaysAgainOneSecondAfterItsEnd)
{
    create("p", Value::dictionary({ { "src", clip("two.mp4") }, { "loop", true } }));
    listen("p", { "play", "ended" });
    act("play", "p");
    ASSERT_TRUE(loaded("p"));
    // The end is seen within a frame of 2 s; the replay follows a second later.
    loop.advance(2.05);
    app.runUntilIdle();
    ASSERT_EQ(count("p", "ended"), 1u);
    // At the end the first play is still the only one.
    EXPECT_EQ(count("p", "play"), 1u);
    // At 2.95 s there is no replay yet; by 3.15 s the second play has come, 1 s after the end.
    loop.advance(0.9);
    EXPECT_EQ(count("p", "play"), 1u);
    loop.advance(0.2);
    app.runUntilIdle();
    EXPECT_EQ(count("p", "play"), 2u);
    EXPECT_TRUE(playView("p")->videoPlayer()->isPlaying());
}

TEST_F(Playback, SeeksBeforeTheFirstPlayAreDeferredAndTheLastOneWins)
{
    create("p", Value::dictionary({ { "src", clip("two.mp4") } }));
    act("seek", "p", 1.5);
    act("seek", "p", 0.5);
    // The expected 0.5 shows this negative seek did not replace the one before it.
    act("seek", "p", -3);
    act("play", "p");
    ASSERT_TRUE(loaded("p"));
    app.runUntilIdle();
    // Deferred seeks land once the player is fully loaded, so the position is checked only then.
    ASSERT_TRUE(runUntil([&] { return playView("p")->videoPlayer()->isFullyLoaded(); }));
    EXPECT_NEAR(playView("p")->videoPlayer()->currentPlaybackTime(), 0.5, 1e-6);
}

TEST_F(Playback, FailedSourceReportsAnErrorAndTheNextPlayRebuildsThePlayer)
{
    // A file under www() that is not a movie makes the player fail.
    std::ofstream(www() / "late.mp4") << "not a movie at all";
    create("p", Value::dictionary({ { "src", "_www/late.mp4" } }));
    listen("p", { "error", "play" });
    act("play", "p");
    ASSERT_TRUE(runUntil([&] { return playView("p")->isPlayError(); }));
    app.runUntilIdle();
    EXPECT_EQ(count("p", "error"), 1u);
    // This player is kept to show that the next play builds a new one rather than reusing it.
    auto const failed = playView("p")->videoPlayer();

    std::filesystem::remove(www() / "late.mp4");
    // A real clip under the same name lets the retry succeed.
    clip("late.mp4");
    act("play", "p");
    ASSERT_TRUE(loaded("p"));
    EXPECT_NE(playView("p")->videoPlayer(), failed);
    EXPECT_FALSE(playView("p")->isPlayError());
    app.runUntilIdle();
    EXPECT_TRUE(playView("p")->videoPlayer()->isPlaying());
    // The earlier error is not reported again.
    EXPECT_EQ(count("p", "error"), 1u);
}

TEST_F(Playback, PlayWithoutASourceReportsFileNotFoundAndKeepsTheView)
{
    create("p", Value::dictionary({ { "controls", true } }));
    listen("p", { "error", "play" });
    act("play", "p");
    app.runUntilIdle();
    EXPECT_EQ(count("p", "error"), 1u);
    EXPECT_EQ(count("p", "play"), 0u);
    // Without a source no player object is made.
    EXPECT_EQ(playView("p")->videoPlayer(), nullptr);
}

TEST_F(Playback, ObjectFitPlacesThePictureInsideAcrossOrOverTheView)
{
    struct Case {
        char const* fit;
        long scaling;
        bool blackAboveThePicture;
    } const cases[] = {
        { "contain", MovieScalingModeAspectFit, true },
        { "fill", MovieScalingModeFill, false },
        { "cover", MovieScalingModeAspectFill, false },
    };
    clip("wide.mp4");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.fit);
        std::string const id = std::string("p-") + c.fit;
        // exec makes a 200 × 200 player directly, so a square view frames the wide clip.
        exec("VideoPlayer", Value::array({ id, Value::array({ 0, 0, 200, 200 }),
                                Value::dictionary({ { "src", "_www/wide.mp4" }, { "object-fit", c.fit } }) }));
        act("play", id);
        ASSERT_TRUE(loaded(id));
        app.runUntilIdle();
        auto player = playView(id)->videoPlayer();
        EXPECT_EQ(player->scalingMode(), c.scaling);
        view(id)->layoutIfNeeded();
        auto picture = uikit::renderViewToImage(view(id).get());
        ASSERT_NE(picture, nullptr);
        // A 16:9 picture fitted into a square leaves bands above and below it.
        std::uint32_t const top = picture->pixelAt(100, 20);
        std::uint32_t const middle = picture->pixelAt(100, 100);
        EXPECT_EQ(top == 0x000000ff, c.blackAboveThePicture) << std::hex << top;
        // In all three cases the middle of the view is picture.
        EXPECT_NE(middle, 0x000000ffu);
    }
}

TEST_F(Playback, ClipTurnedAQuarterIsShownTurnedBackWithItsSidesSwapped)
{
    // The clip is made 64 × 36, without audio, with a −90 rotation recorded in it.
    std::string const path = clip("portrait.mp4", { .width = 64, .height = 36, .frameRate = 10, .frames = 10, .audio = false, .rotation = -90 });
    create("p", Value::dictionary({ { "src", path } }));
    auto player = playView("p")->videoPlayer();
    // The transform is set only once the clip's rotation is read, so the test waits for it.
    ASSERT_TRUE(runUntil([&] {
        return player->view()->transform() != CGAffineTransform {};
    }));
    auto const turned = player->view()->transform();
    // The clip's matrix turns it a quarter counter-clockwise.
    EXPECT_NEAR(turned.b, -1, 1e-9);
    EXPECT_NEAR(turned.c, 1, 1e-9);
    // Bounds of 180 × 320 have their sides swapped, so the quarter turn brings them back to 320 ×
    // 180.
    EXPECT_EQ(player->view()->bounds().size, (CGSize { 180, 320 }));
}

}
}

namespace videotest {
namespace {

// Work queued for later belongs to the player it was queued for, and to a live view.
TEST_F(Playback, QueuedWorkReachesOnlyALiveViewAndItsCurrentPlayer)
{
    create("loop", Value::dictionary({ { "src", clip("two.mp4") }, { "loop", true } }));
    listen("loop", { "play", "ended" });
    act("play", "loop");
    ASSERT_TRUE(loaded("loop"));
    loop.advance(2.05);
    ASSERT_EQ(count("loop", "ended"), 1u);
    // Stopping after the end replaces the player before the 1 s replay would fire.
    act("stop", "loop");
    loop.advance(1.2);
    EXPECT_EQ(count("loop", "play"), 1u) << "the replay was for the player that stop replaced";
    EXPECT_FALSE(playView("loop")->videoPlayer()->isPlaying());

    create("seek", Value::dictionary({ { "src", clip("two.mp4") } }));
    act("seek", "seek", 1.5);
    // Stop drops the deferred 1.5 s seek, so the next play starts near the beginning.
    act("stop", "seek");
    act("play", "seek");
    ASSERT_TRUE(loaded("seek"));
    app.runUntilIdle();
    EXPECT_LT(playView("seek")->videoPlayer()->currentPlaybackTime(), 0.5);

    create("gone", Value::dictionary({ { "src", clip("two.mp4") } }));
    listen("gone", { "fullscreenchange" });
    act("requestFullScreen", "gone", 0);
    // Closing within the 0.31 s transition means the queued fullscreenchange finds no live view.
    act("close", "gone");
    loop.advance(0.5);
    EXPECT_EQ(count("gone", "fullscreenchange"), 0u);
}

}
}

namespace videotest {
namespace {

TEST_F(Playback, HidingAndTheAppGoingInactivePauseAPlayingViewAndResumeIt)
{
    create("p", Value::dictionary({ { "src", clip("two.mp4") } }));
    listen("p", { "play", "pause" });
    auto v = view("p");
    auto player = v->playView();
    act("hide", "p");
    // Showing again a view that never played starts nothing.
    act("show", "p");
    EXPECT_EQ(count("p", "play"), 0u) << "a paused view shown again stays paused";

    act("play", "p");
    ASSERT_TRUE(loaded("p"));
    app.runUntilIdle();
    act("hide", "p");
    EXPECT_TRUE(v->isHidden());
    // Hiding a playing view pauses it; showing it again resumes it and sends a second play.
    EXPECT_FALSE(player->videoPlayer()->isPlaying());
    act("show", "p");
    app.runUntilIdle();
    EXPECT_TRUE(player->videoPlayer()->isPlaying());
    EXPECT_EQ(count("p", "play"), 2u);

    auto application = uikit::UIApplication::sharedApplication();
    application->simulateBecomeActive();
    // Going inactive pauses the view, and becoming active again resumes it.
    application->simulateResignActive();
    app.runUntilIdle();
    EXPECT_FALSE(player->videoPlayer()->isPlaying());
    application->simulateBecomeActive();
    app.runUntilIdle();
    EXPECT_TRUE(player->videoPlayer()->isPlaying());
    // One pause comes from hiding and one from going inactive.
    EXPECT_EQ(count("p", "pause"), 2u);
}

}
}
