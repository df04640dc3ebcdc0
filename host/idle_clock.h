#pragma once

// The real clock of the host's main loop, which also notices when the app has nothing left to
// do: no task queued on the loop (delayed ones and timers included) and no background work
// (tasks of the global queues, transfers on the network thread; see background_work.h). It then
// calls the idle handler once, on the main thread.
//
// How it knows: the loop waits without a deadline only when its queue is empty. The clock then
// waits for the background work to end on a helper thread (so work that waits for the main
// thread still gets it) while the loop keeps waiting. Every post reads the clock, and the loop reads it
// whenever it looks at a non-empty queue; so when the queue is empty again with no read of the
// clock since a drain finished, nothing was queued meanwhile and nothing is left. Any other read
// only delays the verdict.
//
// The waits themselves go to another clock: the real clock's condition waits, or a clock that
// handles another event loop's events while it waits (the page engine's GLib clock).
//
// Threading: ticks() and blockUntil() from any thread; only the main loop's waits on the thread
// that made the clock take part in the idle check. Lifetime: outlives the loop; destruction
// gives up a drain in progress (background work that never ends holds nothing up).

#include "platform/dispatch/clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace host {

class IdleClock final : public dispatch::Clock {
public:
    // The handler runs on the main thread with the loop's lock released (it may quit the loop).
    explicit IdleClock(std::function<void()> onIdle, std::shared_ptr<dispatch::Clock> waits = std::make_shared<dispatch::RealClock>());
    ~IdleClock() override;
    IdleClock(IdleClock const&) = delete;
    IdleClock& operator=(IdleClock const&) = delete;

    dispatch::Ticks ticks() const override;
    void blockUntil(std::unique_lock<std::mutex>& lock, std::shared_ptr<dispatch::WaitPoint> const& point,
        dispatch::Ticks deadline) override;
    // Every change the loop is told of (a post, a quit) counts as activity, as a read does.
    void wake() override
    {
        m_reads.fetch_add(1, std::memory_order_acq_rel);
        m_waits->wake();
    }

private:
    // A drain that finished with no read of the clock since: the evidence for idleness.
    struct QuietSpell {
        std::uint64_t reads;
    };

    // Asks the helper for a drain that starts after this call; answers its number.
    std::uint64_t requestDrain(std::shared_ptr<dispatch::WaitPoint> const& point);
    void drainOnRequest();

    std::shared_ptr<dispatch::Clock> m_waits;
    std::function<void()> m_onIdle;
    std::thread::id const m_mainThread;
    mutable std::atomic<std::uint64_t> m_reads { 0 };
    // Main thread only.
    std::optional<QuietSpell> m_quietSpell;
    bool m_reportedIdle { false };

    std::mutex m_drainMutex;
    std::condition_variable m_drainWanted;
    std::uint64_t m_drainsRequested { 0 };
    std::shared_ptr<dispatch::WaitPoint> m_notifyPoint;
    bool m_stopping { false };
    std::atomic<std::uint64_t> m_drainsDone { 0 };
    std::thread m_drainer;
};

}
