/*
 * Lets the main loop wait inside GLib's main context. On the main thread it runs one blocking
 * iteration, bounded by a one-shot timeout for the deadline. Other threads use the real clock.
 */
#include "runtime/webkit/glib_clock.h"

#include <glib.h>

#include <algorithm>
#include <chrono>

namespace runtime::webkit {

GLibClock::GLibClock() : m_mainThread(std::this_thread::get_id()) { }

void GLibClock::blockUntil(std::unique_lock<std::mutex>& lock, std::shared_ptr<dispatch::WaitPoint> const& point,
    dispatch::Ticks deadline)
{
    if (std::this_thread::get_id() != m_mainThread) {
        m_real.blockUntil(lock, point, deadline);
        return;
    }
    bool fired = false;
    guint timer = 0;
    if (deadline != dispatch::Ticks::max()) {
        auto const remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ticks()).count();
        // The wait is rounded up 1 ms against truncation (2.4 ms left waits 3 ms) and clamped to
        // 0–60000 ms; a past deadline waits 0 ms.
        timer = g_timeout_add(static_cast<guint>(std::clamp<long long>(remaining + 1, 0, 60'000)), [](gpointer fired) -> gboolean {
            *static_cast<bool*>(fired) = true;
            return G_SOURCE_REMOVE;
        }, &fired);
    }
    lock.unlock();
    // A wake() since the lock was dropped makes this return at once.
    g_main_context_iteration(nullptr, TRUE);
    lock.lock();
    // An unfired timer is removed here, since its callback points at the local `fired`.
    if (timer && !fired)
        g_source_remove(timer);
}

void GLibClock::wake() { g_main_context_wakeup(nullptr); }

}
