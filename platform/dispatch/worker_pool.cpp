/*
 * Runs submitted tasks on a set of threads that grows and shrinks, with all state guarded by one
 * mutex. submit queues a task in one of two deques. It starts a thread when fewer workers are idle
 * than tasks are waiting, up to maximumWorkers. Each thread runs work(), which always takes
 * Default tasks first, counts itself busy while a task runs, and retires after idling for
 * m_idleRetirement. A retiring thread moves its own std::thread into m_retired, and the next
 * submit or drain joins it. m_quiet wakes waiters once nothing is busy or queued and, for the
 * waitUntilQuiet pair, no outside work is under way.
 */
#include "platform/dispatch/worker_pool.h"

#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace dispatch {

WorkerPool::WorkerPool(std::chrono::milliseconds idleRetirement)
    : m_idleRetirement(idleRetirement)
{
}

WorkerPool::~WorkerPool()
{
    // Workers capture `this`, so every thread must be joined before the members go away.
    drain();
}

WorkerPool& WorkerPool::shared()
{
    static WorkerPool pool;
    return pool;
}

std::size_t WorkerPool::maximumWorkers()
{
    // At least 64, or four per hardware thread when that is more: 8 threads give 64, 32 give 128.
    // A zero from hardware_concurrency leaves 64.
    return std::max<std::size_t>(64, 4 * std::thread::hardware_concurrency());
}

void WorkerPool::submit(Priority priority, Task task)
{
    std::vector<std::thread> retired;
    {
        std::lock_guard guard(m_mutex);
        // Index 0 holds Default tasks; every other priority shares index 1.
        m_work[priority == Priority::Default ? 0 : 1].push_back(std::move(task));
        // Workers blocked inside a task are busy, not idle, so blocking never starves the queue.
        if (m_idle < m_work[0].size() + m_work[1].size() && m_workers.size() < maximumWorkers()) {
            // Starts a thread when, say, 2 workers idle and 3 tasks wait. The list node is made
            // first so the thread gets a stable iterator to its own slot. work() needs m_mutex
            // before it touches *self, so this assignment always finishes first.
            auto self = m_workers.emplace(m_workers.end());
            try {
                *self = std::thread([this, self] { work(self); });
            } catch (std::system_error const&) {
                // Out of threads: the work waits for a running worker.
                m_workers.erase(self);
            }
        }
        retired.swap(m_retired);
    }
    // Wakes one idle worker; if none was idle, a thread started above finds the task itself.
    m_workAvailable.notify_one();
    for (auto& thread : retired)
        thread.join();
}

void WorkerPool::drain()
{
    std::unique_lock lock(m_mutex);
    // A running task that submits more queues them before m_busy drops, so nested tasks are waited
    // for too.
    m_quiet.wait(lock, [&] { return m_busy == 0 && !hasWork(); });
    // With m_stopping set, idle workers return without retiring themselves, so each stays in the
    // list swapped out below and is joined here.
    m_stopping = true;
    Workers workers;
    workers.swap(m_workers);
    std::vector<std::thread> retired;
    retired.swap(m_retired);
    lock.unlock();
    m_workAvailable.notify_all();
    for (auto& thread : workers)
        thread.join();
    for (auto& thread : retired)
        thread.join();
    lock.lock();
    // Cleared so workers started later idle and retire as usual.
    m_stopping = false;
}

void WorkerPool::beginOutsideWork()
{
    std::lock_guard guard(m_mutex);
    ++m_outside;
}

void WorkerPool::endOutsideWork()
{
    std::lock_guard guard(m_mutex);
    // Only the last end wakes waiters; their predicate still checks the tasks.
    if (--m_outside == 0)
        m_quiet.notify_all();
}

void WorkerPool::waitUntilQuiet()
{
    std::unique_lock lock(m_mutex);
    m_quiet.wait(lock, [&] { return m_busy == 0 && !hasWork() && m_outside == 0; });
}

bool WorkerPool::waitUntilQuietFor(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // Gives the predicate's last value: true once quiet, false when the limit ran out first.
    return m_quiet.wait_for(lock, limit, [&] { return m_busy == 0 && !hasWork() && m_outside == 0; });
}

std::vector<std::string> WorkerPool::busyWork() const
{
    std::lock_guard guard(m_mutex);
    std::vector<std::string> lines;
    for (auto const& running : m_running) {
        int failed = 0;
        // __cxa_demangle returns a malloc'd name, which std::free releases; on failure the mangled
        // name is shown.
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(running.callable->name(), nullptr, nullptr, &failed), std::free);
        lines.push_back("a task of the global queues on thread " + std::to_string(running.thread) + ": "
            + (failed == 0 && name ? name.get() : running.callable->name()));
    }
    if (auto const queued = m_work[0].size() + m_work[1].size())
        lines.push_back(std::to_string(queued) + " task(s) of the global queues waiting to start");
    if (m_outside)
        lines.push_back(std::to_string(m_outside) + " piece(s) of work on threads of their own (transfers and the like)");
    return lines;
}

std::size_t WorkerPool::workerCount() const
{
    std::lock_guard guard(m_mutex);
    return m_workers.size();
}

void WorkerPool::hold()
{
    std::lock_guard guard(m_mutex);
    // While held, idle workers see nothing to start and still retire after m_idleRetirement.
    m_held = true;
}

void WorkerPool::release()
{
    {
        std::lock_guard guard(m_mutex);
        m_held = false;
    }
    m_workAvailable.notify_all();
}

bool WorkerPool::hasWork() const
{
    return !m_work[0].empty() || !m_work[1].empty();
}

Task WorkerPool::takeWork()
{
    // Callers check hasWork first; front() of an empty deque is undefined.
    auto& queue = m_work[0].empty() ? m_work[1] : m_work[0];
    Task task = std::move(queue.front());
    queue.pop_front();
    return task;
}

void WorkerPool::work(Workers::iterator self)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (hasWorkToStart()) {
            Task task = takeWork();
            // Counted busy before unlocking, so quiet waiters never see empty queues and no busy
            // task while this one runs.
            ++m_busy;
            auto const running = m_running.insert(m_running.end(), RunningTask { gettid(), &task.target_type() });
            lock.unlock();
            task();
            // The task and its captures are destroyed outside the lock and before the pool can
            // count as quiet.
            task = nullptr;
            lock.lock();
            m_running.erase(running);
            --m_busy;
            if (m_busy == 0 && !hasWork())
                m_quiet.notify_all();
            continue;
        }
        // drain() has taken this thread over and joins it.
        if (m_stopping)
            return;
        // Counted only while waiting, so submit compares real idlers with the queue.
        ++m_idle;
        bool const woken = m_workAvailable.wait_for(lock, m_idleRetirement, [&] { return hasWorkToStart() || m_stopping; });
        --m_idle;
        // Timed out with nothing to start: the thread retires.
        if (!woken)
            break;
    }
    // A thread cannot join itself; the next submit or drain joins it.
    m_retired.push_back(std::move(*self));
    m_workers.erase(self);
}

}
