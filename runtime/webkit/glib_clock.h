#pragma once

// The real clock for a main loop that shares its thread with GLib's main context: while the
// loop waits for its next task, the main thread handles GLib's events (the page engine's), so
// both run in one order on one thread. A post wakes GLib's wait. Other threads wait as on the
// real clock.

#include "platform/dispatch/clock.h"

#include <thread>

namespace runtime::webkit {

class GLibClock final : public dispatch::Clock {
public:
    GLibClock();

    dispatch::Ticks ticks() const override { return m_real.ticks(); }
    void blockUntil(std::unique_lock<std::mutex>& lock, std::shared_ptr<dispatch::WaitPoint> const& point,
        dispatch::Ticks deadline) override;
    void wake() override;

private:
    dispatch::RealClock m_real;
    std::thread::id const m_mainThread;
};

}
