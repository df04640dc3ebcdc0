#pragma once

// The host's last word on how long a run lasts: its time limit and its end.
//
// When the limit runs out the watchdog says so on stderr and quits the main loop with
// kTimeoutStatus, leaving the run a grace (as long as the limit, at most a few seconds) to finish
// the task in hand and end. Once the run is ending (the loop has quit, whatever quit it) what is
// left of it, the application's end and the work that drains, has a grace of its own. A run
// still not done after either (a page stuck in a script, a drawing that never ends, a worker that
// never returns) ends the process at once with the status it was ending with (the limit's when
// it ran out): the watchdog names on stderr the background work still under way, ends the
// processes the run started (its page processes and its display) and reaps them.
//
// Threading: make and destroy it, and call setLoop and ending, on the main thread; it waits on
// a thread of its own. Lifetime: destruction cancels the limit and the grace; a loop it is given
// outlives it or is taken back with setLoop(nullptr) first.

#include "platform/dispatch/main_loop.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace host {

// As the coreutils timeout program reports a limit.
inline constexpr int kTimeoutStatus = 124;

class RunWatchdog {
public:
    // Without a limit it only holds the run's end to its grace.
    explicit RunWatchdog(std::optional<double> seconds);
    ~RunWatchdog();
    RunWatchdog(RunWatchdog const&) = delete;
    RunWatchdog& operator=(RunWatchdog const&) = delete;

    // The loop the limit quits.
    void setLoop(dispatch::MainLoop*);
    // The loop has quit with this status: the rest of the run has its grace from now on.
    void ending(int status);
    bool fired() const;

private:
    using Clock = std::chrono::steady_clock;

    void watch(std::optional<Clock::time_point> limit);
    [[noreturn]] void endNow(int status);

    std::optional<double> const m_seconds;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    dispatch::MainLoop* m_loop { nullptr };
    std::optional<int> m_ending;
    bool m_done { false };
    bool m_fired { false };
    std::thread m_thread;
};

}
