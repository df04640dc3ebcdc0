#pragma once

// The host's time limit. When it runs out the watchdog says so on stderr and quits the main loop
// with kTimeoutStatus, leaving the run a grace (as long as the limit, at most a few seconds) to
// finish the task in hand and end. A run still not done after it (a page stuck in a script, a
// drawing that never ends, with the loop running or not) ends the process at once with that
// status, saying so.
//
// Threading: make and destroy it on the main thread; it waits on a thread of its own.
// Lifetime: the loop outlives it; destruction cancels the limit.

#include "platform/dispatch/main_loop.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace host {

// As the coreutils timeout program reports a limit.
inline constexpr int kTimeoutStatus = 124;

class RunWatchdog {
public:
    RunWatchdog(double seconds, dispatch::MainLoop& loop);
    ~RunWatchdog();
    RunWatchdog(RunWatchdog const&) = delete;
    RunWatchdog& operator=(RunWatchdog const&) = delete;

    bool fired() const;

private:
    void watch(std::chrono::steady_clock::time_point limit);

    dispatch::MainLoop& m_loop;
    double const m_seconds;
    mutable std::mutex m_mutex;
    std::condition_variable m_cancelled;
    bool m_done { false };
    bool m_fired { false };
    std::thread m_thread;
};

}
