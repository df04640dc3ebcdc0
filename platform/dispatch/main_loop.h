#pragma once

// The main loop: one main thread running a queue of tasks in time order (posts in FIFO order,
// delayed tasks by due time, equal times in post order). The thread that constructs a loop is its
// main thread; run(), runUntilIdle(), advance() and runUntil() must be called there. post(),
// postDelayed(), quit(), now() and isMainThread() are safe from any thread.
//
// Lifetime: the loop outlives everything that posts to it (stop background work first). Tasks
// still queued when it is destroyed are destroyed without running.
//
// One process-wide current loop, MainLoop::main(), is installed by the host or a test fixture.

#include "platform/dispatch/clock.h"
#include "platform/dispatch/task.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace dispatch {

class MainLoop {
public:
    explicit MainLoop(std::shared_ptr<Clock>);
    ~MainLoop();
    MainLoop(MainLoop const&) = delete;
    MainLoop& operator=(MainLoop const&) = delete;

    // The installed loop; aborts when none is. Install and remove it while nothing else runs.
    static MainLoop& main();
    static bool hasMain();
    static void setMain(MainLoop*);
    // The installed loop's clock, or the real clock when there is none.
    static std::shared_ptr<Clock> mainClock();

    Clock& clock() const { return *m_clock; }
    double now() const { return m_clock->now(); }
    bool isMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    // Queued tasks run on a later turn of the loop, never inside the posting call.
    void post(Task);
    TaskHandle postDelayed(double seconds, Task);
    TaskHandle postAt(Ticks due, Task);

    // Host face: runs tasks as they fall due on the loop's clock until quit(); answers its code.
    int run();
    void quit(int code);

    // Test face. Runs every task due now, including those they post, without moving time.
    void runUntilIdle();
    // Virtual clock only: runs in time order every task due up to now + seconds, setting the
    // clock to each due time as it goes, and leaves the clock at now + seconds.
    void advance(double seconds);
    // Virtual clock only: runs tasks due now until done() holds, blocking (without moving time)
    // while background threads post. After realSecondsLimit of real time it reports and fails.
    [[nodiscard]] bool runUntil(std::function<bool()> const& done, double realSecondsLimit = 30);

private:
    struct Entry {
        Task task;
        std::shared_ptr<TaskHandle::State> state;
    };
    using Key = std::pair<Ticks, std::uint64_t>;

    void enqueue(Ticks due, Entry);
    // Needs m_point->mutex held.
    bool hasDueTask() const;
    std::optional<Ticks> nextDue();
    // Runs the first task due now, if any.
    bool runOneDueTask();
    // Before a wait: a cancelled task first in line neither sets the deadline nor keeps the queue
    // from counting as empty.
    void dropCancelledFront();
    VirtualClock& virtualClock() const;

    std::shared_ptr<Clock> m_clock;
    VirtualClock* m_virtualClock;
    std::thread::id m_mainThread;
    std::shared_ptr<WaitPoint> m_point;
    // Guarded by m_point->mutex.
    std::map<Key, Entry> m_tasks;
    std::uint64_t m_nextSequence { 0 };
    std::optional<int> m_quitCode;
};

}
