/*
 * Keeps a mutex-guarded count and a list of pending notifications in shared state. When leave()
 * brings the count to zero, it takes the list and queues each task after releasing the lock.
 */
#include "platform/dispatch/group.h"

#include <cassert>
#include <mutex>
#include <utility>
#include <vector>

namespace dispatch {

struct Group::State {
    std::mutex mutex;
    long outstanding { 0 };
    std::vector<std::pair<Queue*, Task>> notifications;
};

Group::Group()
    : m_state(std::make_shared<State>())
{
}

void Group::enter()
{
    std::lock_guard guard(m_state->mutex);
    ++m_state->outstanding;
}

void Group::leave()
{
    std::vector<std::pair<Queue*, Task>> due;
    {
        std::lock_guard guard(m_state->mutex);
        assert(m_state->outstanding > 0);
        if (--m_state->outstanding == 0)
            due.swap(m_state->notifications);
    }
    for (auto& [queue, task] : due)
        queue->async(std::move(task));
}

void Group::async(Queue& queue, Task task)
{
    enter();
    // The lambda holds a copy of the group, keeping its state alive until leave() runs even if
    // every Group object is gone.
    queue.async([group = *this, task = std::move(task)]() mutable {
        task();
        group.leave();
    });
}

void Group::notify(Queue& queue, Task task)
{
    {
        std::lock_guard guard(m_state->mutex);
        if (m_state->outstanding > 0) {
            m_state->notifications.emplace_back(&queue, std::move(task));
            return;
        }
    }
    queue.async(std::move(task));
}

}
