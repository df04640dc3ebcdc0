/*
 * Covers the overlay's preparation, its one configuration mode, and how a comment is timed from
 * entry through a five-second crossing to removal. Preparation is immediate for an empty list and
 * happens on the next loop turn otherwise. The remaining tests check how stop, play, render-now, a
 * backwards jump in play time and a released owner change what is shown and what is waiting.
 */
#include "tests/platform/danmaku/overlay_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace danmaku;
using danmakutest::FakeOwner;
using danmakutest::OverlayFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using OverlayPreparationTest = OverlayFixture;

TEST_F(OverlayPreparationTest, AnEmptyListIsPreparedAtOnceAndTellsTheDelegate)
{
    // With nothing to prepare, both the prepared state and the delegate notice arrive inside the
    // call itself.
    overlay->prepareWithComments({});
    EXPECT_TRUE(overlay->isPrepared());
    EXPECT_EQ(owner->preparedNotices, 1);
}

TEST_F(OverlayPreparationTest, InitialCommentsArePreparedOnTheNextTurnAndWaitForTheirTime)
{
    auto early = objc::make<CommentItem>();
    early->setTime(1);
    overlay->prepareWithComments({ early });
    EXPECT_FALSE(overlay->isPrepared());
    EXPECT_EQ(owner->preparedNotices, 0);

    // Preparation finishes only when the loop runs. The comment then stays waiting because it is
    // due at 1 and the play time is still 0.
    loop.runUntilIdle();
    EXPECT_TRUE(overlay->isPrepared());
    EXPECT_EQ(owner->preparedNotices, 1);
    EXPECT_THAT(overlay->waitingComments(), ElementsAre(early));
}

// Without preparation, play() is ignored, so the overlay neither plays nor shows the due comment.
TEST_F(OverlayPreparationTest, PlayBeforePreparationDoesNothing)
{
    send("early", 0);
    overlay->play();
    at(0.5);
    EXPECT_FALSE(overlay->isPlaying());
    EXPECT_THAT(overlay->shownComments(), IsEmpty());
}

// Mode 1 gets no configuration at all, while the timed mode comes with the default duration and
// row height.
TEST(OverlayConfigurationTest, OnlyTheTimeDrivenModeIsOffered)
{
    auto timed = CommentOverlayConfiguration::withMode(CommentOverlayModeTimed);
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->displayDuration(), CommentOverlayConfiguration::defaultDisplayDuration);
    EXPECT_EQ(timed->rowHeight(), CommentOverlayConfiguration::defaultRowHeight);
    EXPECT_FALSE(CommentOverlayConfiguration::withMode(1));
}

using OverlayTimingTest = OverlayFixture;

// 300 points wide, a 100-point comment crosses 400 points in 5 seconds.
TEST_F(OverlayTimingTest, ACommentEntersAtItsTimeCrossesInTheDisplayDurationAndLeaves)
{
    // Speed is 400 points over 5 s, or 80 pt/s, starting from x 300 at the right edge.
    prepareAndPlay();
    send("hello", 2);
    at(1.9);
    EXPECT_THAT(overlay->shownComments(), IsEmpty());

    at(2);
    auto entered = shown("hello");
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->cell->superview(), overlay);
    EXPECT_EQ(entered->cell->frame(), (CGRect { { 300, 0 }, { 100, 30 } }));

    // At 2.5 s after entry, x = 300 − 2.5 × 80 = 100.
    at(4.5);
    EXPECT_DOUBLE_EQ(entered->cell->frame().origin.x, 100);
    at(6.9);
    // At 4.9 s after entry, x = 300 − 392 = −92. The owner's time is a float, so 6.9 is not exact
    // and x is compared within 1e-4.
    EXPECT_NEAR(entered->cell->frame().origin.x, -92, 1e-4);

    // Five seconds after entry the cell is taken off the view, and nothing goes back to waiting.
    at(7);
    EXPECT_THAT(overlay->shownComments(), IsEmpty());
    EXPECT_FALSE(entered->cell->superview());
    EXPECT_THAT(overlay->waitingComments(), IsEmpty());
}

TEST_F(OverlayTimingTest, NothingEntersWhileTheOverlayIsStopped)
{
    // Prepared but never played, so the due comment stays waiting.
    overlay->prepareWithComments({});
    send("due", 1);
    at(2);
    EXPECT_THAT(overlay->shownComments(), IsEmpty());
    EXPECT_EQ(overlay->waitingComments().size(), 1u);
}

TEST_F(OverlayTimingTest, StopClearsTheScreenAndPlayGoesOnAtTheCurrentTime)
{
    prepareAndPlay();
    send("shown", 0);
    send("recent", 3);
    send("stale", 1);
    at(0.1);
    // At 0.1 only "shown" is due; "stale" (1) and "recent" (3) wait.
    ASSERT_THAT(textsOnScreen(), ElementsAre("shown"));
    auto cell = overlay->shownComments().front().cell;

    overlay->stop();
    EXPECT_FALSE(overlay->isPlaying());
    EXPECT_THAT(overlay->shownComments(), IsEmpty());
    EXPECT_FALSE(cell->superview());
    // Stop drops the shown cell for good but keeps the two unseen comments waiting.
    EXPECT_EQ(overlay->waitingComments().size(), 2u);

    // At 6.5 "stale" has had its five seconds without being seen; "recent" still has time.
    at(6.5);
    // play() places due comments itself, without a loop turn. "stale" is 5.5 s past its time, more
    // than the 5 s crossing, so it is dropped; "recent" is only 3.5 s past, so it enters now.
    overlay->play();
    EXPECT_THAT(textsOnScreen(), ElementsAre("recent"));
    EXPECT_EQ(shown("recent")->enteredAt, 6.5);
    EXPECT_THAT(overlay->waitingComments(), IsEmpty());
}

TEST_F(OverlayTimingTest, RenderNowPlacesADueCommentWithoutWaitingForAFrame)
{
    prepareAndPlay();
    owner->time = 1;
    send("later", 1);
    EXPECT_THAT(overlay->shownComments(), IsEmpty());
    // A render-now send places the waiting due comment too, in the order the comments were sent.
    send("now", 1, 100, true);
    EXPECT_THAT(textsOnScreen(), ElementsAre("later", "now"));
}

TEST_F(OverlayTimingTest, ATimeThatGoesBackTakesCellsOffAndKeepsFutureCommentsWaiting)
{
    prepareAndPlay();
    send("before", 10);
    send("far ahead", 14000);
    at(10);
    ASSERT_THAT(textsOnScreen(), ElementsAre("before"));

    // Jumping back to 0 removes "before" without returning it to waiting, while "far ahead"
    // (14000) is still waiting.
    at(0);
    EXPECT_THAT(overlay->shownComments(), IsEmpty());
    EXPECT_EQ(overlay->waitingComments().size(), 1u);
}

TEST_F(OverlayTimingTest, OwnerIsHeldWeakly)
{
    Weak<FakeOwner> weakOwner = owner;
    prepareAndPlay();
    // Dropping the fixture's only strong reference frees the owner. With no owner to answer the
    // time or supply cells, nothing is shown after a second of loop time.
    owner = nullptr;
    EXPECT_FALSE(weakOwner.lock());
    send("nobody asks", 0);
    loop.advance(1);
    EXPECT_THAT(overlay->shownComments(), IsEmpty());
}

}
