#pragma once

// The threads behind every background queue. Tasks never starve when workers block: when none
// is idle a new worker starts, up to a cap; workers idle for a while retire. Thread-safe.

#include "platform/dispatch/priority.h"
#include "platform/dispatch/task.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <typeinfo>
#include <vector>

namespace dispatch {

class WorkerPool {
public:
    explicit WorkerPool(std::chrono::milliseconds idleRetirement = std::chrono::seconds(10));
    // Drains.
    ~WorkerPool();
    WorkerPool(WorkerPool const&) = delete;
    WorkerPool& operator=(WorkerPool const&) = delete;

    // The pool of the global queues.
    static WorkerPool& shared();

    void submit(Priority, Task);
    // Waits until every submitted task, and every task those submit, has run, then joins all
    // workers; later submits start new ones. Must not be called from a worker, nor while a task
    // waits for the calling thread.
    void drain();

    // Work on threads of their own that counts as the pool's while it lasts (background_work.h).
    void beginOutsideWork();
    void endOutsideWork();
    // Waits until no task is queued or running and no outside work is under way; joins nothing.
    void waitUntilQuiet();
    // The same for at most that long; answers whether it is quiet.
    bool waitUntilQuietFor(std::chrono::milliseconds limit);

    // What keeps it from being quiet, one line each: every task running (the type of its
    // callable and its thread's id), then the tasks still queued and the outside work, counted.
    std::vector<std::string> busyWork() const;

    std::size_t workerCount() const;
    static std::size_t maximumWorkers();

    // Test face: while held, submitted tasks wait in the queue and no worker starts one, so a
    // test can act while work is still queued. Release before draining.
    void hold();
    void release();

private:
    using Workers = std::list<std::thread>;
    struct RunningTask {
        pid_t thread;
        std::type_info const* callable;
    };

    void work(Workers::iterator self);
    bool hasWork() const;
    bool hasWorkToStart() const { return !m_held && hasWork(); }
    Task takeWork();

    std::chrono::milliseconds const m_idleRetirement;
    mutable std::mutex m_mutex;
    std::condition_variable m_workAvailable;
    std::condition_variable m_quiet;
    std::deque<Task> m_work[2];
    std::size_t m_idle { 0 };
    std::size_t m_busy { 0 };
    std::size_t m_outside { 0 };
    bool m_held { false };
    bool m_stopping { false };
    std::list<RunningTask> m_running;
    Workers m_workers;
    std::vector<std::thread> m_retired;
};

}
