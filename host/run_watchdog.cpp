/*
 * Holds a run to its time limit and to its end grace from a thread of its own. The constructor
 * fixes the limit as a deadline and starts watch; ending and the destructor change the shared
 * state under the mutex and wake that thread. watch sleeps until the nearest deadline. It quits
 * the main loop when the limit passes and ends the process through endNow when a grace runs out.
 */
#include "host/run_watchdog.h"

#include "host/child_processes.h"
#include "platform/dispatch/background_work.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

constexpr double kLongestGrace = 5;
// For the application's end and what it drains, once the loop has quit.
constexpr double kEndGrace = 5;

std::chrono::steady_clock::duration seconds(double count)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(count));
}

}

RunWatchdog::RunWatchdog(std::optional<double> seconds)
    : m_seconds(seconds)
{
    std::optional<Clock::time_point> limit;
    if (seconds)
        limit = Clock::now() + host::seconds(*seconds);
    m_thread = std::thread([this, limit] { watch(limit); });
}

RunWatchdog::~RunWatchdog()
{
    {
        std::lock_guard guard(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void RunWatchdog::setLoop(dispatch::MainLoop* loop)
{
    std::lock_guard guard(m_mutex);
    m_loop = loop;
}

void RunWatchdog::ending(int status)
{
    {
        std::lock_guard guard(m_mutex);
        m_ending = status;
    }
    m_changed.notify_all();
}

bool RunWatchdog::fired() const
{
    std::lock_guard guard(m_mutex);
    return m_fired;
}

void RunWatchdog::watch(std::optional<Clock::time_point> limit)
{
    std::unique_lock guard(m_mutex);
    auto deadline = Clock::time_point::max();
    int status = 0;
    bool endingSeen = false;
    for (;;) {
        // The nearer of the limit and the current grace. With neither, the thread waits with no
        // end for ending or destruction.
        auto const next = std::min(limit.value_or(Clock::time_point::max()), deadline);
        // An ending wakes the thread once only; once it has been seen, later calls to ending do
        // not move the grace.
        auto const woken = [&] { return m_done || (m_ending && !endingSeen); };
        bool woke = true;
        if (next == Clock::time_point::max())
            m_changed.wait(guard, woken);
        else
            woke = m_changed.wait_until(guard, next, woken);
        if (woke) {
            if (m_done)
                return;
            endingSeen = true;
            // Once the limit ran out its own grace holds.
            if (!m_fired) {
                status = *m_ending;
                deadline = Clock::now() + seconds(kEndGrace);
            }
            continue;
        }
        // The wait timed out with no news. If the limit is what passed, it fires once and is
        // dropped, and only the grace deadline is left.
        if (limit && Clock::now() >= *limit) {
            limit.reset();
            m_fired = true;
            status = kTimeoutStatus;
            std::fprintf(stderr, "vexa-shell: the app was still running after %g seconds; stopping it\n", *m_seconds);
            if (m_loop)
                m_loop->quit(kTimeoutStatus);
            // A short limit asks for a short run, its end included.
            double const grace = std::min(*m_seconds, kLongestGrace);
            // For example, a 2-second limit leaves 2 seconds of grace and a 30-second one leaves
            // 5. The min keeps an end grace that is already earlier.
            deadline = std::min(deadline, Clock::now() + seconds(grace));
            continue;
        }
        // Otherwise a grace deadline has passed. The process ends with the ending status, or with
        // 124 once the limit fired.
        if (m_fired)
            std::fprintf(stderr, "vexa-shell: the app is stuck and did not stop within %g more seconds; ending it\n",
                std::min(*m_seconds, kLongestGrace));
        else
            std::fprintf(stderr, "vexa-shell: the app did not end within %g seconds of leaving; ending it\n", kEndGrace);
        endNow(status);
    }
}

void RunWatchdog::endNow(int status)
{
    for (auto const& work : dispatch::backgroundWorkUnderWay())
        std::fprintf(stderr, "vexa-shell: still under way: %s\n", work.c_str());
    // _Exit skips destructors and atexit handlers, so stdio buffers are flushed first.
    std::fflush(nullptr);
    endChildProcesses();
    std::_Exit(status);
}

}
