/*
 * Tests a dispatch group. notify() runs its block on the given queue once every task added with
 * async() and every enter() has finished or been left. On an empty group the block still waits for
 * the next loop turn rather than running inside notify().
 */
#include "platform/dispatch/group.h"

#include "platform/dispatch/semaphore.h"
#include "tests/support/main_loop_fixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class GroupTest : public testsupport::MainLoopFixture { };

TEST_F(GroupTest, NotifiesOnceAllWorkIsDone)
{
    dispatch::Group group;
    dispatch::Semaphore gate;
    std::atomic<int> finished { 0 };
    for (int i = 0; i < 5; ++i) {
        // The gate holds all five tasks, so none can finish before the test opens it.
        group.async(dispatch::globalQueue(), [&] {
            gate.wait();
            ++finished;
        });
    }
    int finishedWhenNotified = -1;
    group.notify(dispatch::mainQueue(), [&] { finishedWhenNotified = finished; });
    // No task can finish while the gate is closed, so the notification has not run.
    loop.runUntilIdle();
    EXPECT_EQ(finishedWhenNotified, -1);

    for (int i = 0; i < 5; ++i)
        gate.signal();
    // runUntil is used because the workers finish on other threads, after runUntilIdle would
    // already have returned.
    ASSERT_TRUE(runUntil([&] { return finishedWhenNotified != -1; }));
    EXPECT_EQ(finishedWhenNotified, 5);
}

TEST_F(GroupTest, NotifyOnAnEmptyGroupRunsOnTheNextTurn)
{
    dispatch::Group group;
    bool notified = false;
    group.notify(dispatch::mainQueue(), [&] { notified = true; });
    EXPECT_FALSE(notified);
    loop.runUntilIdle();
    EXPECT_TRUE(notified);
}

TEST_F(GroupTest, EnterAndLeaveByHand)
{
    dispatch::Group group;
    int notified = 0;
    group.enter();
    group.enter();
    group.notify(dispatch::mainQueue(), [&] { ++notified; });
    // Two enters need two leaves; after one, the group is still busy.
    group.leave();
    loop.runUntilIdle();
    EXPECT_EQ(notified, 0);
    group.leave();
    loop.runUntilIdle();
    EXPECT_EQ(notified, 1);
}

}
