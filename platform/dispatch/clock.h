#pragma once

// Monotonic clocks. Every blocking wait with a deadline is measured on a Clock, so a wait on a
// VirtualClock ends when virtual time reaches its deadline, however long that takes in real time.
// All members are safe to call from any thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

namespace dispatch {

// Time on a clock, counted from that clock's own start. Whole nanoseconds, so that repeated
// steps of a virtual clock add up exactly.
using Ticks = std::chrono::nanoseconds;

// Rounds to the nearest tick; negative or NaN gives zero, too large saturates at Ticks::max().
Ticks toTicks(double seconds);
double toSeconds(Ticks);
// time + delay for a non-negative delay, saturating at Ticks::max().
Ticks saturatingAdd(Ticks time, Ticks delay);

// One place threads wait at: the mutex guarding their condition and the variable notified when
// it changes. Shared, so that a clock waking it never outlives it.
struct WaitPoint {
    std::mutex mutex;
    std::condition_variable changed;
};

class Clock {
public:
    virtual ~Clock() = default;

    virtual Ticks ticks() const = 0;
    double now() const { return toSeconds(ticks()); }
    // The time `seconds` from now, saturating instead of overflowing.
    Ticks deadlineAfter(double seconds) const;

    // One step of a condition wait. `lock` holds point->mutex; returns (with it held again) when
    // point->changed is notified, when this clock reaches `deadline`, or spuriously.
    virtual void blockUntil(std::unique_lock<std::mutex>& lock, std::shared_ptr<WaitPoint> const& point,
        Ticks deadline) = 0;
    // Called after each change a thread blocked in blockUntil should see (the point was notified).
    // A clock whose waits run another event loop wakes it here; others need nothing.
    virtual void wake() { }

    // Waits until ready() holds (checked with the lock held) or the clock reaches `deadline`;
    // answers the last ready(). Ticks::max() waits without a deadline.
    template<class Ready>
    bool waitUntil(std::unique_lock<std::mutex>& lock, std::shared_ptr<WaitPoint> const& point,
        Ticks deadline, Ready ready)
    {
        while (!ready()) {
            if (ticks() >= deadline)
                return false;
            blockUntil(lock, point, deadline);
        }
        return true;
    }
};

// The process's steady clock.
class RealClock final : public Clock {
public:
    Ticks ticks() const override;
    void blockUntil(std::unique_lock<std::mutex>&, std::shared_ptr<WaitPoint> const&, Ticks deadline) override;

    // A shared instance for code that runs without a main loop.
    static std::shared_ptr<RealClock> shared();
};

// A clock that moves only when told to; starts at zero. Moving it wakes every thread blocked on it.
class VirtualClock final : public Clock {
public:
    Ticks ticks() const override;
    void blockUntil(std::unique_lock<std::mutex>&, std::shared_ptr<WaitPoint> const&, Ticks deadline) override;

    void advance(double seconds);
    // Moves to `time`; never moves backwards.
    void advanceTo(Ticks time);

    // For tests: blocks until `count` threads are blocked on this clock (a thread woken by a move
    // counts again only once it blocks again). Gives up after `realSecondsLimit` of real time.
    [[nodiscard]] bool awaitWaiters(std::size_t count, double realSecondsLimit = 30);

private:
    struct Waiter {
        std::shared_ptr<WaitPoint> point;
        bool listed { true };
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_waitersChanged;
    std::atomic<Ticks::rep> m_now { 0 };
    std::list<Waiter*> m_waiters;
};

}
