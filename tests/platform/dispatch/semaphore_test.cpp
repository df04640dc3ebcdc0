/*
 * Tests the counting semaphore. A wait with a zero or negative timeout answers at once, and
 * signals are counted. A timed wait expires only when the virtual clock reaches its deadline. A
 * semaphore can die as soon as its wait returns. Timed waits run on a worker, and the clock's
 * awaitWaiters() tells the test when the worker is blocked, so the loop advances only after the
 * wait is in place.
 */
#include "platform/dispatch/semaphore.h"

#include "platform/dispatch/queue.h"
#include "tests/support/main_loop_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using dispatch::Semaphore;

class SemaphoreTest : public testsupport::MainLoopFixture {
protected:
    // Waits on a worker with a time-out; the answer comes back to the main loop.
    void waitInBackground(double timeout)
    {
        dispatch::globalQueue().async([this, timeout] {
            bool const signalled = semaphore.wait(timeout);
            dispatch::mainQueue().async([this, signalled] { answer = signalled; });
        });
        // Advancing before the worker waits would let the clock move ahead of the wait's deadline.
        ASSERT_TRUE(clock->awaitWaiters(1));
    }

    Semaphore semaphore;
    std::optional<bool> answer;
};

TEST_F(SemaphoreTest, TryingAnswersAtOnce)
{
    struct Case {
        long count;
        double timeout;
        bool expected;
    };
    // A positive count satisfies any timeout at once. Zero and negative timeouts both try once and
    // fail on an empty count.
    Case const cases[] = { { 1, 0, true }, { 0, 0, false }, { 0, -1, false }, { 2, 5, true } };
    for (auto const& c : cases) {
        Semaphore tried(c.count);
        EXPECT_EQ(tried.wait(c.timeout), c.expected) << c.count << " " << c.timeout;
    }
}

TEST_F(SemaphoreTest, CountsSignals)
{
    semaphore.signal();
    semaphore.signal();
    // Two signals allow two waits; the third try finds nothing.
    EXPECT_TRUE(semaphore.wait(0));
    semaphore.wait();
    EXPECT_FALSE(semaphore.wait(0));
}

TEST_F(SemaphoreTest, TimesOutOnlyWhenTheVirtualClockReachesTheDeadline)
{
    waitInBackground(1);
    // Each advance wakes the waiter, which finds its 1 s deadline not reached and waits again;
    // awaitWaiters confirms it is back before the next step. Only 0.5 + 0.499 + 0.001 = 1 s ends
    // the wait with false.
    loop.advance(0.5);
    ASSERT_TRUE(clock->awaitWaiters(1)) << "woken at 0.5, it must go back to waiting";
    loop.advance(0.499);
    ASSERT_TRUE(clock->awaitWaiters(1)) << "woken at 0.999, it must go back to waiting";
    EXPECT_FALSE(answer.has_value());

    loop.advance(0.001);
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}

TEST_F(SemaphoreTest, SignalledInTime)
{
    waitInBackground(1);
    loop.advance(0.9);
    ASSERT_TRUE(clock->awaitWaiters(1));
    // Signalled at 0.9, before the deadline; the waiter consumes the count, so a later try fails.
    semaphore.signal();
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_FALSE(semaphore.wait(0)) << "the waiter took the signal";
}

TEST_F(SemaphoreTest, WorkerWaitsForTheMainThreadsAnswer)
{
    // A synchronous call made off the main thread: each round's semaphore dies as soon as its
    // wait returns, possibly while the main thread is still inside signal().
    constexpr int rounds = 50;
    std::optional<int> answered;
    dispatch::globalQueue().async([&] {
        int received = 0;
        for (int round = 0; round < rounds; ++round) {
            // Each round makes a new reply, and the main-thread task reaches it and value by
            // reference. A round counts only if the wait succeeded and carried that round's
            // number.
            Semaphore reply;
            int value = -1;
            dispatch::mainQueue().async([&, round] {
                value = round;
                reply.signal();
            });
            if (reply.wait(20) && value == round)
                ++received;
        }
        // received is captured by value because the worker's locals end with this task.
        dispatch::mainQueue().async([&, received] { answered = received; });
    });
    ASSERT_TRUE(runUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, rounds);
}

}
