/*
 * Tests the danmaku manager's setup and clock. prepareDanmakus lays a timed overlay over the host
 * as its top subview, and play starts a clock counting in tenths of a second. Pause clears the
 * screen while the clock keeps counting, play time starts again at zero after four hours, and
 * destroy stops the clock and lets manager and overlay be freed. playTime and progressValue are
 * read either after loop.advance or after calling onTimeCount by hand, one call per tick.
 */
#include "tests/media/playback/danmaku/manager_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using danmakutest::ManagerFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using DanmakuManagerSetupTest = ManagerFixture;

TEST_F(DanmakuManagerSetupTest, PreparingLaysAPlayingOverlayOverTheHost)
{
    auto below = objc::make<uikit::UIView>();
    host->addSubview(below);
    // Only prepares; play is not called yet.
    manager->prepareDanmakus();

    auto overlay = manager->danmakuView();
    ASSERT_TRUE(overlay);
    // The overlay is the last subview, above the view added first.
    EXPECT_EQ(host->subviews().back(), overlay);
    EXPECT_EQ(overlay->frame(), host->bounds());
    EXPECT_FALSE(overlay->isUserInteractionEnabled());
    EXPECT_EQ(overlay->autoresizingMask(), uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleHeight);
    EXPECT_EQ(overlay->dataSource(), manager);
    EXPECT_EQ(overlay->delegate(), manager);
    EXPECT_EQ(overlay->configuration()->mode(), danmaku::CommentOverlayModeTimed);
    EXPECT_TRUE(overlay->isPrepared());
    // The manager answers the overlay's notice by playing it; only play starts the clock.
    EXPECT_TRUE(overlay->isPlaying());
    EXPECT_FALSE(manager->isClockRunning());

    manager->play();
    EXPECT_TRUE(manager->isClockRunning());
}

TEST_F(DanmakuManagerSetupTest, PlayBeforePreparingStartsNothing)
{
    manager->play();
    loop.advance(1);
    // Play before preparing starts no clock, and progress stays 0 after a second.
    EXPECT_FALSE(manager->isClockRunning());
    EXPECT_EQ(manager->progressValue(), 0);
}

using DanmakuManagerClockTest = ManagerFixture;

TEST_F(DanmakuManagerClockTest, ThePlayTimeCountsTheClocksSecondsInTenthsWithOneTimer)
{
    start();
    loop.advance(0.95);
    // After 0.95 s, nine ticks have fired, so 0.9.
    EXPECT_NEAR(manager->playTime(), 0.9f, 1e-4);
    // A new timer would start a new phase and miss the tick due at 1.0.
    manager->play();
    manager->play();
    loop.advance(0.07);
    // The tick at 1.0 makes ten tenths, which progressValue gives as 10/1200.
    EXPECT_NEAR(manager->progressValue(), 10.0 / 1200, 1e-12);
    EXPECT_NEAR(manager->playTime(), 1.0f, 1e-4);
}

TEST_F(DanmakuManagerClockTest, PauseClearsTheScreenWhileTheClockRunsOn)
{
    start();
    manager->sendDanmaku("on screen", uikit::UIColor::whiteColor());
    // A comment with time 3 shows 3.5 s after sending, after the pause and beyond the first
    // second.
    manager->sendDanmaku("after the pause", uikit::UIColor::whiteColor(), 3);
    loop.advance(1);
    ASSERT_THAT(textsOnScreen(), ElementsAre("on screen"));

    manager->pause();
    EXPECT_FALSE(manager->danmakuView()->isPlaying());
    EXPECT_THAT(textsOnScreen(), IsEmpty());
    loop.advance(3);
    // The clock ran on through the pause: 1 + 3 = 4 s, past 3.5, yet nothing shows while paused.
    EXPECT_NEAR(manager->playTime(), 4.0f, 1e-3);
    EXPECT_THAT(textsOnScreen(), IsEmpty());

    manager->play();
    loop.advance(0.05);
    EXPECT_NEAR(manager->playTime(), 4.0f, 1e-3);
    // Resuming shows the held comment within 0.05 s.
    EXPECT_THAT(textsOnScreen(), ElementsAre("after the pause"));
}

TEST_F(DanmakuManagerClockTest, AfterFourHoursThePlayTimeStartsAgainAndALateCommentLiesFarAhead)
{
    start();
    // One tick short of 14 400 seconds; ticked by hand to spare the frames between.
    for (int tick = 0; tick < 143999; ++tick)
        manager->onTimeCount();
    // 143999 ticks give 14399.9 s.
    EXPECT_NEAR(manager->playTime(), 14399.9f, 0.01);
    // The comment is timed from the play time before the wrap: 14399.9 + 0.5 + 60.
    manager->sendDanmaku("late", uikit::UIColor::whiteColor(), 60);

    // At most three ticks, stopping as soon as progress drops to 1 or below, which is where the
    // wrap happens.
    for (int tick = 0; tick < 3 && manager->progressValue() > 1; ++tick)
        manager->onTimeCount();
    EXPECT_EQ(manager->progressValue(), 0);
    EXPECT_EQ(manager->playTime(), 0);

    loop.advance(60.5);
    EXPECT_THAT(textsOnScreen(), IsEmpty());
    auto const& waiting = manager->danmakuView()->waitingComments();
    ASSERT_EQ(waiting.size(), 1u);
    // After the wrap and 60.5 s, play time is about 60.5, so the comment waits 14399.9 + 0.5 + 60
    // − 60.5 = 14399.9 s ahead and never shows.
    EXPECT_NEAR(waiting.front()->time() - manager->playTime(), 14399.9 + 0.5 + 60 - 60.5, 0.01);
}

using DanmakuManagerDestroyTest = ManagerFixture;

TEST_F(DanmakuManagerDestroyTest, DestroyStopsTheClockAndLetsManagerOverlayAndHostGo)
{
    start();
    manager->sendDanmaku("shown", uikit::UIColor::whiteColor());
    loop.advance(1);
    ASSERT_THAT(textsOnScreen(), ElementsAre("shown"));

    Weak<H5DanmakuManager> weakManager = manager;
    Weak<danmaku::CommentOverlayView> weakOverlay = manager->danmakuView();
    Weak<uikit::UIView> weakHost = host;
    host = nullptr;
    manager = nullptr;
    EXPECT_FALSE(weakHost.lock());
    // A running clock holds its manager, as a scheduled timer holds its target.
    ASSERT_TRUE(weakManager.lock());

    auto running = weakManager.lock();
    double const progress = running->progressValue();
    // destroy stops the clock and the overlay and clears the shown comments.
    running->destroy();
    EXPECT_FALSE(running->isClockRunning());
    EXPECT_FALSE(running->danmakuView()->isPlaying());
    EXPECT_THAT(running->danmakuView()->shownComments(), IsEmpty());
    loop.advance(1);
    // With the clock stopped, progress no longer moves.
    EXPECT_EQ(running->progressValue(), progress);

    // Dropping the last strong reference frees both the manager and its overlay.
    running = nullptr;
    EXPECT_FALSE(weakManager.lock());
    EXPECT_FALSE(weakOverlay.lock());
}

}
