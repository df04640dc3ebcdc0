#include "platform/dispatch/background_work.h"

#include "platform/dispatch/queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <utility>

namespace {

// The waiter records whether the work had ended by the time its wait returned. A wait that
// returns early sees `ended` still false.
struct Waiter {
    std::atomic<bool> const& ended;
    std::atomic<bool> sawEnded { false };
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
    dispatch::globalQueue().async([&] {
        while (!release)
            std::this_thread::yield();
        ranTask = true;
    });
    Waiter waiter { ranTask };
    release = true;
    waiter.thread.join();
    EXPECT_TRUE(waiter.sawEnded);
    dispatch::drainGlobalQueues();
}

}
