#include "host/run_watchdog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

constexpr double kLongestGrace = 5;

}

RunWatchdog::RunWatchdog(double seconds, dispatch::MainLoop& loop)
    : m_loop(loop)
    , m_seconds(seconds)
{
    auto const limit = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    m_thread = std::thread([this, limit] { watch(limit); });
}

RunWatchdog::~RunWatchdog()
{
    {
        std::lock_guard guard(m_mutex);
        m_done = true;
    }
    m_cancelled.notify_all();
    m_thread.join();
}

bool RunWatchdog::fired() const
{
    std::lock_guard guard(m_mutex);
    return m_fired;
}

void RunWatchdog::watch(std::chrono::steady_clock::time_point limit)
{
    std::unique_lock guard(m_mutex);
    if (m_cancelled.wait_until(guard, limit, [&] { return m_done; }))
        return;
    m_fired = true;
    std::fprintf(stderr, "vexa-shell: the app was still running after %g seconds; stopping it\n", m_seconds);
    m_loop.quit(kTimeoutStatus);
    // A short limit asks for a short run, its end included.
    double const grace = std::min(m_seconds, kLongestGrace);
    if (m_cancelled.wait_for(guard, std::chrono::duration<double>(grace), [&] { return m_done; }))
        return;
    std::fprintf(stderr, "vexa-shell: the app is stuck and did not stop within %g more seconds; ending it\n", grace);
    std::fflush(nullptr);
    std::_Exit(kTimeoutStatus);
}

}
