/*
 * Checks the callback that runtime::onMainThread builds for an owner. Calls made on another thread
 * are posted to the main loop instead of running where they were made. They then run there in call
 * order with their arguments, and they are dropped if the owner has died by the time they run. The
 * fixture's doorTo builds the callback and records each run into heard, which the tests read after
 * draining the loop.
 */
#include "runtime/plugin/foreign_callback.h"
#include "tests/runtime/support/kit_plugin.h"
#include "tests/support/main_loop_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// What the callbacks recorded, in run order. onMainThread starts true and stays false once any run
// happens off the main thread.
struct Heard {
    std::vector<std::string> values;
    bool onMainThread { true };
};

class ForeignCallback : public testsupport::MainLoopFixture {
protected:
    ForeignCallback() { registerKitTestClasses(); }

    // A callback as a foreign queue gets it: it records what reached the owner, and where.
    auto doorTo(RTKitObject* owner)
    {
        return runtime::onMainThread(owner, [this](RTKitObject& self, std::string value, int count) {
            heard.values.push_back(self.id + " " + value + " " + std::to_string(count));
            // Combined with the previous value rather than assigned, so a single off-thread run
            // among many still leaves it false.
            heard.onMainThread = heard.onMainThread && loop.isMainThread();
        });
    }

    Heard heard;
};

TEST_F(ForeignCallback, CallsFromAnyThreadRunOnTheMainLoopInOrderWithTheirArguments)
{
    auto owner = objc::make<RTKitObject>();
    owner->id = "o";
    auto door = doorTo(owner.get());

    // The thread is joined before anything is checked, so both calls are made while the main loop
    // has not yet run. One call passes a named string and the other a temporary.
    std::thread([door] {
        std::string const first = "first";
        door(first, 1);
        door(std::string("second"), 2);
    }).join();
    EXPECT_TRUE(heard.values.empty()) << "nothing runs on the calling thread";

    // Draining the loop is what runs the queued calls. Each line is the owner id, the value and
    // the count, for example "o first 1".
    loop.runUntilIdle();
    EXPECT_EQ(heard.values, (std::vector<std::string> { "o first 1", "o second 2" }));
    EXPECT_TRUE(heard.onMainThread);
}

TEST_F(ForeignCallback, WorkWhoseOwnerDiedIsDroppedAndCopiesAreOneCallback)
{
    auto owner = objc::make<RTKitObject>();
    owner->id = "o";
    auto door = doorTo(owner.get());
    // The copy refers to the same owner, so work queued through it is dropped just like the
    // original's.
    auto copy = door;

    copy(std::string("queued"), 1);
    // Releasing the last strong reference destroys the owner before the loop runs, so the earlier
    // "queued" call finds it gone.
    owner = nullptr;
    ASSERT_EQ(RTKitObject::liveCount(), 0) << "the door keeps its owner weakly";
    door(std::string("late"), 2);

    loop.runUntilIdle();
    EXPECT_TRUE(heard.values.empty());
}

}
