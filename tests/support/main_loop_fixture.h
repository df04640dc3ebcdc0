#pragma once

// A gtest fixture that installs a fresh main loop on a virtual clock for each test, with the
// stand-ins' and the runtime's test records kept (platform/foundation/test_records.h). TearDown()
// drains the global queues, so background work is over before a derived fixture's members go;
// derived fixtures that override it call it too. The loop is removed last; tasks still queued
// are destroyed without running. A test's locals die before TearDown(): background tasks using
// them must have posted back after their last use before the test body returns.

#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/test_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testsupport {

class MainLoopFixture : public ::testing::Test {
protected:
    MainLoopFixture()
    {
        dispatch::MainLoop::setMain(&loop);
        foundation::setKeepsTestRecords(true);
    }

    ~MainLoopFixture() override
    {
        foundation::setKeepsTestRecords(false);
        dispatch::MainLoop::setMain(nullptr);
    }

    void TearDown() override { dispatch::drainGlobalQueues(); }

    // Waits, without moving time, until background work posted back and done() holds; records
    // a failure instead of hanging.
    bool runUntil(std::function<bool()> const& done)
    {
        bool const reached = loop.runUntil(done);
        if (!reached)
            ADD_FAILURE() << "background work never came back to the main loop";
        return reached;
    }

    std::shared_ptr<dispatch::VirtualClock> const clock = std::make_shared<dispatch::VirtualClock>();
    dispatch::MainLoop loop { clock };
};

}
