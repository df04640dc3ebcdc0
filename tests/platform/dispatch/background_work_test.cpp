/*
 * Tests the count that waitForBackgroundWork() waits on. A BackgroundWork object counts while it
 * is alive, and a moved one ends just once, with its last holder. Tasks on the global queues count
 * while they run. backgroundWorkUnderWay() names each kind still counted, and a bounded wait
 * answers false when it gives up. std::optional built in place lets each test end a piece of work
 * at a chosen moment through reset().
 */
#include "platform/dispatch/background_work.h"

#include "platform/dispatch/queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

// The waiter records whether the work had ended by the time its wait returned. A wait that
// returns early sees `ended` still false.
struct Waiter {
    // Refers to the caller's flag, which must outlive the thread; the tests join before it goes
    // out of scope.
    std::atomic<bool> const& ended;
    std::atomic<bool> sawEnded { false };
    // Members initialise in declaration order, so both flags are ready before this thread starts
    // waiting. Building the Waiter after the work exists makes it wait on that work.
    std::thread thread { [this] {
        dispatch::waitForBackgroundWork();
        sawEnded = ended.load();
    } };
};

TEST(BackgroundWork, TheWaitLastsUntilTheWorkEnds)
{
    std::atomic<bool> ended { false };
    std::optional<dispatch::BackgroundWork> work(std::in_place);
    Waiter waiter { ended };
    // Set before the work ends, so a wait that returns only at the end always reads true.
    ended = true;
    work.reset();
    waiter.thread.join();
    EXPECT_TRUE(waiter.sawEnded);
}

TEST(BackgroundWork, AMovedWorkEndsOnceWithItsLastHolder)
{
    std::atomic<bool> ended { false };
    std::optional<dispatch::BackgroundWork> first(std::in_place);
    std::optional<dispatch::BackgroundWork> second(std::move(*first));
    first.reset();
    std::optional<dispatch::BackgroundWork> third(std::in_place);
    *third = std::move(*second);
    second.reset();
    Waiter waiter { ended };
    ended = true;
    third.reset();
    waiter.thread.join();
    EXPECT_TRUE(waiter.sawEnded);
    // Ended once each: nothing is left counted, so this returns.
    dispatch::waitForBackgroundWork();
}

TEST(BackgroundWork, QueuedTasksCountToo)
{
    std::atomic<bool> ranTask { false };
    std::atomic<bool> release { false };
    // The task sets ranTask as its last step, so a wait that returned while the task still ran
    // would read false.
    dispatch::globalQueue().async([&] {
        while (!release)
            std::this_thread::yield();
        ranTask = true;
    });
    Waiter waiter { ranTask };
    release = true;
    waiter.thread.join();
    EXPECT_TRUE(waiter.sawEnded);
    // Joins the pool's workers so no thread outlives the test.
    dispatch::drainGlobalQueues();
}

// A host that gives up waiting says what it waited for, and a bounded wait gives up.
TEST(BackgroundWork, WhatIsUnderWayIsNamedAndABoundedWaitGivesUp)
{
    std::atomic<bool> started { false };
    std::atomic<bool> release { false };
    dispatch::globalQueue().async([&] {
        started = true;
        while (!release)
            std::this_thread::yield();
    });
    // Spins until the task is running, so it is counted by the time of the query below.
    while (!started)
        std::this_thread::yield();
    std::optional<dispatch::BackgroundWork> outside(std::in_place);

    // The test expects two entries: the running global-queue task, whose text carries its thread
    // and this test's name, and the one BackgroundWork, reported as work on threads of its own.
    auto const underWay = dispatch::backgroundWorkUnderWay();
    ASSERT_EQ(underWay.size(), 2u);
    EXPECT_NE(underWay[0].find("a task of the global queues on thread "), std::string::npos) << underWay[0];
    EXPECT_NE(underWay[0].find("WhatIsUnderWayIsNamedAndABoundedWaitGivesUp"), std::string::npos) << underWay[0];
    EXPECT_EQ(underWay[1], "1 piece(s) of work on threads of their own (transfers and the like)");
    // Both pieces are still held, so a 10 ms wait gives up and answers false.
    EXPECT_FALSE(dispatch::waitForBackgroundWork(std::chrono::milliseconds(10)));

    release = true;
    outside.reset();
    // Once both pieces end, the wait succeeds and nothing is left to name.
    EXPECT_TRUE(dispatch::waitForBackgroundWork(std::chrono::minutes(1)));
    EXPECT_TRUE(dispatch::backgroundWorkUnderWay().empty());
    dispatch::drainGlobalQueues();
}

}
