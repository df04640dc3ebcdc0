/*
 * Implements IdleClock's idle detection. A main-thread wait with no deadline asks a helper thread
 * to wait out the background work. The loop reports idleness only when its next such wait finds no
 * read or wake of the clock since that drain ended. Requested and finished drains are numbered, so
 * the loop can tell when its own drain is done. The helper wakes the loop through the wait point
 * and through the wrapped clock.
 */
#include "host/idle_clock.h"

#include "platform/dispatch/background_work.h"

namespace host {

namespace {

// How often a drain in progress checks whether the clock is being destroyed.
constexpr std::chrono::milliseconds kStopCheck { 200 };

}

// m_drainer is the last member declared, so the helper thread starts only after all the state it
// reads has been built.
IdleClock::IdleClock(std::function<void()> onIdle, std::shared_ptr<dispatch::Clock> waits)
    : m_waits(std::move(waits))
    , m_onIdle(std::move(onIdle))
    , m_mainThread(std::this_thread::get_id())
    , m_drainer([this] { drainOnRequest(); })
{
}

IdleClock::~IdleClock()
{
    {
        std::lock_guard guard(m_drainMutex);
        // Set under the mutex so that the helper's wait predicate cannot miss it.
        m_stopping = true;
    }
    m_drainWanted.notify_all();
    m_drainer.join();
}

dispatch::Ticks IdleClock::ticks() const
{
    // Each read counts as activity and spoils a pending quiet spell.
    m_reads.fetch_add(1, std::memory_order_acq_rel);
    return m_waits->ticks();
}

void IdleClock::blockUntil(std::unique_lock<std::mutex>& lock, std::shared_ptr<dispatch::WaitPoint> const& point,
    dispatch::Ticks deadline)
{
    // Only a wait with no deadline on the main thread, before idleness has been reported, takes
    // part in the check; every other wait passes straight to the wrapped clock.
    if (deadline != dispatch::Ticks::max() || std::this_thread::get_id() != m_mainThread || m_reportedIdle) {
        m_waits->blockUntil(lock, point, deadline);
        return;
    }
    // The loop's queue is empty.
    std::uint64_t const reads = m_reads.load(std::memory_order_acquire);
    // Two empty waits with no read between them mean idle. For example, reads is 7 when a drain
    // ends and still 7 at the next empty wait.
    if (m_quietSpell && m_quietSpell->reads == reads) {
        m_reportedIdle = true;
        // The handler runs without the loop's lock, since it may quit the loop.
        lock.unlock();
        m_onIdle();
        lock.lock();
        return;
    }
    m_quietSpell.reset();
    std::uint64_t const drain = requestDrain(point);
    // Waits until the helper finishes this drain or a read shows new activity, whichever comes
    // first.
    while (m_drainsDone.load(std::memory_order_acquire) < drain && m_reads.load(std::memory_order_acquire) == reads)
        m_waits->blockUntil(lock, point, dispatch::Ticks::max());
    // Returning lets the loop look at its queue once more; the next empty wait decides.
    if (m_reads.load(std::memory_order_acquire) == reads)
        m_quietSpell = QuietSpell { reads };
}

std::uint64_t IdleClock::requestDrain(std::shared_ptr<dispatch::WaitPoint> const& point)
{
    std::uint64_t number;
    {
        std::lock_guard guard(m_drainMutex);
        number = ++m_drainsRequested;
        m_notifyPoint = point;
    }
    m_drainWanted.notify_all();
    return number;
}

void IdleClock::drainOnRequest()
{
    std::unique_lock guard(m_drainMutex);
    for (;;) {
        m_drainWanted.wait(guard, [&] { return m_stopping || m_drainsRequested > m_drainsDone.load(); });
        if (m_stopping)
            return;
        // Serving the latest request covers any earlier ones still waiting, since finished drains
        // are recorded by number.
        std::uint64_t const number = m_drainsRequested;
        auto point = m_notifyPoint;
        guard.unlock();
        // Looks up now and then for its end: work that never ends must not hold the run's.
        while (!dispatch::waitForBackgroundWork(kStopCheck)) {
            std::lock_guard stopping(m_drainMutex);
            if (m_stopping)
                return;
        }
        // Published before the wake-up, so the woken loop sees the drain as finished.
        m_drainsDone.store(number, std::memory_order_release);
        {
            // Taking the loop's lock orders this with its wait, so the wake-up is not lost.
            std::lock_guard wake(point->mutex);
        }
        point->changed.notify_all();
        m_waits->wake();
        guard.lock();
    }
}

}
