/*
 * Converts between seconds and nanosecond ticks with saturation, and implements two clocks behind
 * one blocking step. The real clock waits on the point's condition variable against the steady
 * clock. The virtual clock lists each blocked waiter under its own mutex, and advanceTo() moves
 * time, unlists every waiter and notifies each point, so a deadline wait wakes when virtual time
 * is moved.
 */
#include "platform/dispatch/clock.h"

#include <cmath>
#include <vector>

namespace dispatch {

Ticks toTicks(double seconds)
{
    // The negated test also catches NaN, for which every comparison is false.
    if (!(seconds > 0))
        return Ticks::zero();
    double const nanos = std::round(seconds * 1e9);
    // Compared as double so that an out-of-range value is never converted; 1e10 seconds gives 1e19
    // ns, above Ticks::max() of about 9.2e18.
    if (nanos >= static_cast<double>(Ticks::max().count()))
        return Ticks::max();
    return Ticks(static_cast<Ticks::rep>(nanos));
}

double toSeconds(Ticks ticks)
{
    return static_cast<double>(ticks.count()) / 1e9;
}

Ticks saturatingAdd(Ticks time, Ticks delay)
{
    // Comparing against max() - time avoids forming the overflowing sum; for a non-negative time
    // that subtraction cannot overflow.
    return delay >= Ticks::max() - time ? Ticks::max() : time + delay;
}

Ticks Clock::deadlineAfter(double seconds) const
{
    return saturatingAdd(ticks(), toTicks(seconds));
}

Ticks RealClock::ticks() const
{
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch());
}

void RealClock::blockUntil(std::unique_lock<std::mutex>& lock, std::shared_ptr<WaitPoint> const& point, Ticks deadline)
{
    if (deadline == Ticks::max()) {
        point->changed.wait(lock);
        return;
    }
    point->changed.wait_until(lock, std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline)));
}

std::shared_ptr<RealClock> RealClock::shared()
{
    static auto const clock = std::make_shared<RealClock>();
    return clock;
}

Ticks VirtualClock::ticks() const
{
    return Ticks(m_now.load(std::memory_order_acquire));
}

void VirtualClock::blockUntil(std::unique_lock<std::mutex>& lock, std::shared_ptr<WaitPoint> const& point, Ticks deadline)
{
    Waiter waiter { point };
    {
        // Checking the time under m_mutex, where advanceTo() moves it, means a move either
        // happens before this check or finds this waiter listed.
        std::lock_guard guard(m_mutex);
        if (ticks() >= deadline)
            return;
        m_waiters.push_back(&waiter);
        m_waitersChanged.notify_all();
    }
    point->changed.wait(lock);
    std::lock_guard guard(m_mutex);
    // A move that ran meanwhile has already unlisted the waiter, but a spurious or point-notified
    // wake leaves it listed, and the local Waiter must not stay in the list once this frame ends.
    if (waiter.listed)
        m_waiters.remove(&waiter);
}

void VirtualClock::advance(double seconds)
{
    advanceTo(deadlineAfter(seconds));
}

void VirtualClock::advanceTo(Ticks time)
{
    std::vector<std::shared_ptr<WaitPoint>> woken;
    {
        std::lock_guard guard(m_mutex);
        if (time <= ticks())
            return;
        m_now.store(time.count(), std::memory_order_release);
        for (Waiter* waiter : m_waiters) {
            waiter->listed = false;
            woken.push_back(waiter->point);
        }
        m_waiters.clear();
    }
    for (auto const& point : woken) {
        // Taking the waiter's mutex orders this notify after it started waiting.
        { std::lock_guard guard(point->mutex); }
        point->changed.notify_all();
    }
}

bool VirtualClock::awaitWaiters(std::size_t count, double realSecondsLimit)
{
    std::unique_lock lock(m_mutex);
    return m_waitersChanged.wait_for(lock, std::chrono::duration<double>(realSecondsLimit),
        [&] { return m_waiters.size() >= count; });
}

}
