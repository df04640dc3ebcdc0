/*
 * Specifies how the main loop schedules work. Posted tasks run in FIFO order, and only while the
 * loop runs. Delayed tasks run in due-time order as a virtual clock advances. Handles cancel
 * pending tasks from any thread, posts from many threads keep each thread's order, and tasks left
 * at destruction are destroyed unrun. The last tests run a loop on the real clock until quit() and
 * check that MainLoop falls back to the real clock when no main loop exists.
 */
#include "platform/dispatch/main_loop.h"

#include "tests/support/main_loop_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using dispatch::MainLoop;

class MainLoopTest : public testsupport::MainLoopFixture {
protected:
    dispatch::Task record(std::string what)
    {
        // The text is moved into the closure, so each task logs its own copy.
        return [this, what = std::move(what)] { log.push_back(what); };
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(MainLoopTest, RunsPostsInFifoOrderIncludingPostsFromTasks)
{
    loop.post(record("a"));
    loop.post([this] {
        log.push_back("b");
        // "d", posted from inside "b", joins the back of the queue behind "c", which was already
        // queued.
        loop.post(record("d"));
    });
    loop.post(record("c"));
    EXPECT_TRUE(log.empty()) << "nothing runs inside post()";
    loop.runUntilIdle();
    EXPECT_EQ(log, (Log { "a", "b", "c", "d" }));
}

TEST_F(MainLoopTest, DelayZeroRunsAfterTheCurrentTaskAndQueuedPosts)
{
    loop.post([this] {
        // A zero delay still goes behind the task already queued, not just behind the current one.
        loop.postDelayed(0, record("delayed"));
        log.push_back("end of task");
    });
    loop.post(record("queued"));
    loop.runUntilIdle();
    EXPECT_EQ(log, (Log { "end of task", "queued", "delayed" }));
}

TEST_F(MainLoopTest, RunUntilIdleDoesNotMoveTime)
{
    // runUntilIdle runs only work that is already due, and the clock stays at 0.
    loop.postDelayed(1, record("later"));
    loop.runUntilIdle();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(loop.now(), 0.0);
}

TEST_F(MainLoopTest, AdvanceRunsDelayedTasksInTimeOrderAtTheirDueTimes)
{
    auto at = [this](std::string what) {
        return [this, what = std::move(what)] { log.push_back(what + "@" + std::to_string(loop.now())); };
    };
    loop.postDelayed(3, at("c"));
    loop.postDelayed(1, at("a"));
    loop.postDelayed(2, at("b1"));
    loop.postDelayed(2, at("b2"));
    // This task, due at 1, schedules "a+" for 1.5, which still runs within the same advance,
    // before "b1". Tasks due at the same moment, "b1" and "b2", run in post order. "too late" at 9
    // stays pending, and to_string prints six decimals.
    loop.postDelayed(1, [this, at] { loop.postDelayed(0.5, at("a+")); });
    loop.postDelayed(9, at("too late"));

    loop.advance(3);

    EXPECT_EQ(log, (Log { "a@1.000000", "a+@1.500000", "b1@2.000000", "b2@2.000000", "c@3.000000" }));
    EXPECT_EQ(loop.now(), 3.0);
}

TEST_F(MainLoopTest, AdvanceStopsShortOfLaterTasks)
{
    loop.postDelayed(1, record("one"));
    loop.advance(0.999);
    EXPECT_TRUE(log.empty());
    // In ticks, 0.999 plus 0.001 lands exactly on 1 s, so the task runs at its due time and not
    // before.
    loop.advance(0.001);
    EXPECT_EQ(log, (Log { "one" }));
}

TEST_F(MainLoopTest, CancelledTaskNeverRuns)
{
    auto handle = loop.postDelayed(1, record("cancelled"));
    EXPECT_TRUE(handle.isPending());
    // Only the first cancel succeeds; the handle then stops being pending.
    EXPECT_TRUE(handle.cancel());
    EXPECT_FALSE(handle.cancel()) << "second cancel";
    EXPECT_FALSE(handle.isPending());
    loop.advance(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(MainLoopTest, CancelAfterRunOrOnEmptyHandleAnswersFalse)
{
    auto handle = loop.postDelayed(0, record("ran"));
    loop.runUntilIdle();
    // A handle whose task has run, and a default-made handle, both answer false.
    EXPECT_FALSE(handle.cancel());
    EXPECT_FALSE(dispatch::TaskHandle().cancel());
    EXPECT_EQ(log, (Log { "ran" }));
}

TEST_F(MainLoopTest, CancelFromAnotherThread)
{
    auto handle = loop.postDelayed(1, record("cancelled"));
    loop.postDelayed(1, record("kept"));
    bool cancelled = false;
    // The thread is joined before the advance, so the cancel lands while the task is still
    // pending.
    std::thread([&] { cancelled = handle.cancel(); }).join();
    loop.advance(1);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(log, (Log { "kept" }));
}

TEST_F(MainLoopTest, PostsFromOtherThreadsAllArriveInEachThreadsOrder)
{
    constexpr int threads = 4;
    constexpr int perThread = 200;
    std::vector<std::vector<int>> seen(threads);
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                loop.post([&, t, i] { seen[t].push_back(i); });
        });
    }
    for (auto& poster : posters)
        poster.join();
    loop.runUntilIdle();
    // Only each thread's own order is checked; how the threads interleave is not.
    for (auto const& values : seen) {
        ASSERT_EQ(values.size(), static_cast<size_t>(perThread));
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(values[i], i);
    }
}

TEST_F(MainLoopTest, KnowsItsMainThread)
{
    EXPECT_TRUE(loop.isMainThread());
    bool elsewhere = true;
    std::thread([&] { elsewhere = loop.isMainThread(); }).join();
    EXPECT_FALSE(elsewhere);
    // main() answers the fixture's loop.
    EXPECT_EQ(&MainLoop::main(), &loop);
}

TEST_F(MainLoopTest, RunUntilSeesWorkPostedBackFromAnotherThread)
{
    std::thread worker([&] { loop.post(record("from worker")); });
    // runUntil must pick up posts that arrive from another thread while it waits.
    EXPECT_TRUE(runUntil([&] { return !log.empty(); }));
    worker.join();
    EXPECT_EQ(log, (Log { "from worker" }));
}

TEST(MainLoop, DestroysLeftoverTasksWithoutRunningThem)
{
    auto token = std::make_shared<int>(0);
    bool ran = false;
    {
        MainLoop loop(std::make_shared<dispatch::VirtualClock>());
        loop.post([token, &ran] { ran = true; });
        loop.postDelayed(5, [token, &ran] { ran = true; });
        // The token is held by the local variable plus the two pending closures, giving 3.
        EXPECT_EQ(token.use_count(), 3);
    }
    EXPECT_FALSE(ran);
    // The loop's destruction released both closures without running either.
    EXPECT_EQ(token.use_count(), 1);
}

TEST(MainLoop, RunOnTheRealClockUntilQuit)
{
    MainLoop loop(std::make_shared<dispatch::RealClock>());
    std::vector<std::string> log;
    loop.post([&] { log.push_back("first"); });
    loop.postDelayed(0.002, [&] {
        log.push_back("delayed");
        // quit(7) makes run() return 7 once this task ends. The post made after it stays queued
        // for the next run().
        loop.quit(7);
        loop.post([&] { log.push_back("after quit"); });
    });
    EXPECT_EQ(loop.run(), 7);
    EXPECT_EQ(log, (Log { "first", "delayed" }));

    // quit() called from another thread before run() starts; the next run() still runs the queued
    // task, then returns 3.
    std::thread([&] { loop.quit(3); }).join();
    EXPECT_EQ(loop.run(), 3);
    EXPECT_EQ(log, (Log { "first", "delayed", "after quit" }));
}

TEST(MainLoop, MainClockFallsBackToTheRealClock)
{
    // This test stands outside the fixture, so no main loop exists here.
    EXPECT_FALSE(MainLoop::hasMain());
    EXPECT_EQ(MainLoop::mainClock(), dispatch::RealClock::shared());
}

}
