/*
 * Keeps one FIFO and a scheduled flag in shared state, so at most one pool job per queue exists at
 * a time. Each job runs the front task and then resubmits itself while tasks remain.
 */
#include "platform/dispatch/serial_queue.h"

#include "platform/dispatch/worker_pool.h"

#include <deque>
#include <mutex>
#include <utility>

namespace dispatch {

struct SerialQueue::State {
    explicit State(Priority priority)
        : priority(priority)
    {
    }

    Priority const priority;
    std::mutex mutex;
    std::deque<Task> tasks;
    bool scheduled { false };

    // Runs one task per pool turn so a long queue does not hold a worker from others.
    static void runNext(std::shared_ptr<State> const& self)
    {
        Task task;
        {
            std::lock_guard guard(self->mutex);
            task = std::move(self->tasks.front());
            self->tasks.pop_front();
        }
        task();
        // Releases the task's captures before the queue can move on to the next task.
        task = nullptr;
        bool more;
        {
            std::lock_guard guard(self->mutex);
            // Clearing the flag under the same lock that async() checks means a task pushed
            // meanwhile is either seen here or makes async() schedule it.
            more = self->scheduled = !self->tasks.empty();
        }
        if (more)
            schedule(self);
    }

    static void schedule(std::shared_ptr<State> const& self)
    {
        WorkerPool::shared().submit(self->priority, [self] { runNext(self); });
    }
};

SerialQueue::SerialQueue(Priority priority)
    : m_state(std::make_shared<State>(priority))
{
}

void SerialQueue::async(Task task)
{
    bool wasScheduled;
    {
        std::lock_guard guard(m_state->mutex);
        m_state->tasks.push_back(std::move(task));
        wasScheduled = std::exchange(m_state->scheduled, true);
    }
    if (!wasScheduled)
        State::schedule(m_state);
}

}
