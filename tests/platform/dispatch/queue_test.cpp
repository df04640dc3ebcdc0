/*
 * Exercises the background queues. Global queues at two priorities run work off the main thread,
 * and that work can post back. The worker pool keeps a releasing task running even when every
 * worker is blocked. A serial queue runs tasks one at a time and in order, even after it is
 * destroyed, while a concurrent queue runs them side by side. drainGlobalQueues() runs all
 * outstanding work and leaves no worker behind. Background tasks report through reportDone(), and
 * each test waits with runUntil for the count it expects.
 */
#include "platform/dispatch/queue.h"

#include "platform/dispatch/semaphore.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/dispatch/worker_pool.h"
#include "tests/support/main_loop_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using dispatch::Priority;

class QueueTest : public testsupport::MainLoopFixture {
protected:
    // Counts on the main thread, from work posted back by background tasks. Each task reports
    // after its last use of the test's locals, so they outlive it.
    void reportDone()
    {
        // done is touched only on the main thread, so a plain int is enough.
        dispatch::mainQueue().async([this] { ++done; });
    }

    int done { 0 };
};

TEST_F(QueueTest, BackgroundWorkPostsBackToTheMainThread)
{
    bool ranOnMain = false;
    bool workerWasMain = true;
    dispatch::globalQueue().async([&] {
        workerWasMain = loop.isMainThread();
        dispatch::mainQueue().async([&] { ranOnMain = loop.isMainThread(); });
    });
    ASSERT_TRUE(runUntil([&] { return ranOnMain; }));
    EXPECT_FALSE(workerWasMain);
}

TEST_F(QueueTest, PoolDoesNotStarveWhenEveryWorkerBlocks)
{
    // More blocked tasks than cores; the task that releases them comes last.
    int const blocked = static_cast<int>(std::max(4u, 2 * std::thread::hardware_concurrency()));
    dispatch::Semaphore gate;
    for (int i = 0; i < blocked; ++i) {
        // Alternating priorities blocks workers at both levels.
        dispatch::globalQueue(i % 2 ? Priority::Low : Priority::Default).async([&] {
            gate.wait();
            reportDone();
        });
    }
    dispatch::globalQueue(Priority::Low).async([&] {
        for (int i = 0; i < blocked; ++i)
            gate.signal();
        reportDone();
    });
    ASSERT_TRUE(runUntil([&] { return done == blocked + 1; }));
}

TEST_F(QueueTest, SerialQueueRunsOneTaskAtATimeInOrder)
{
    constexpr int count = 200;
    dispatch::SerialQueue queue;
    std::vector<int> order;
    std::atomic<int> running { 0 };
    std::atomic<int> mostAtOnce { 0 };
    for (int i = 0; i < count; ++i) {
        queue.async([&, i] {
            // Any overlap between tasks would push running, and so mostAtOnce, above 1.
            int const now = ++running;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            order.push_back(i);
            --running;
            reportDone();
        });
    }
    ASSERT_TRUE(runUntil([&] { return done == count; }));
    EXPECT_EQ(mostAtOnce.load(), 1);
    ASSERT_EQ(order.size(), static_cast<size_t>(count));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST_F(QueueTest, SerialQueueFinishesAfterItIsDestroyed)
{
    {
        // The queue is destroyed with ten tasks still pending, and all of them still run.
        dispatch::SerialQueue queue(Priority::Low);
        for (int i = 0; i < 10; ++i)
            queue.async([this] { reportDone(); });
    }
    ASSERT_TRUE(runUntil([&] { return done == 10; }));
}

TEST_F(QueueTest, ConcurrentQueueRunsTasksSideBySide)
{
    // Each task waits for the other; run one at a time they would never finish.
    dispatch::ConcurrentQueue queue;
    dispatch::Semaphore first;
    dispatch::Semaphore second;
    // Each task signals the other's semaphore and then waits on its own; finishing needs both
    // running at once.
    queue.async([&] {
        first.signal();
        second.wait();
        reportDone();
    });
    queue.async([&] {
        second.signal();
        first.wait();
        reportDone();
    });
    ASSERT_TRUE(runUntil([&] { return done == 2; }));
}

TEST_F(QueueTest, DrainRunsAllWorkAndJoinsEveryWorker)
{
    std::atomic<int> ran { 0 };
    dispatch::SerialQueue serial;
    for (int i = 0; i < 50; ++i) {
        dispatch::globalQueue().async([&] { ++ran; });
        serial.async([&] { ++ran; });
    }
    // The drain covers the serial queue's tasks too, and it leaves the pool with no worker.
    dispatch::drainGlobalQueues();
    EXPECT_EQ(ran.load(), 100);
    EXPECT_EQ(dispatch::WorkerPool::shared().workerCount(), 0u);

    // Work posted after a drain still runs, because the pool starts again.
    dispatch::globalQueue().async([&] { ++ran; });
    dispatch::drainGlobalQueues();
    EXPECT_EQ(ran.load(), 101) << "the pool starts again after a drain";
}

}
