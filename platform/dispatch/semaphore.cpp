/*
 * Keeps the count beside a shared wait point. signal() raises it under the point's mutex and wakes
 * one waiter, and each wait takes one unit once the count is positive.
 */
#include "platform/dispatch/semaphore.h"

#include "platform/dispatch/main_loop.h"

namespace dispatch {

Semaphore::Semaphore(long count)
    : m_point(std::make_shared<WaitPoint>())
    , m_count(count)
{
}

void Semaphore::signal()
{
    // The woken waiter may destroy the semaphore at once; the copy keeps the wait point alive.
    auto const point = m_point;
    {
        std::lock_guard guard(point->mutex);
        ++m_count;
    }
    point->changed.notify_one();
}

void Semaphore::wait()
{
    std::unique_lock lock(m_point->mutex);
    m_point->changed.wait(lock, [&] { return m_count > 0; });
    --m_count;
}

bool Semaphore::wait(double timeoutSeconds)
{
    // The clock is looked up on each call, so a timed wait follows whichever loop is installed
    // when it starts.
    auto const clock = MainLoop::mainClock();
    Ticks const deadline = clock->deadlineAfter(timeoutSeconds);
    std::unique_lock lock(m_point->mutex);
    if (!clock->waitUntil(lock, m_point, deadline, [&] { return m_count > 0; }))
        return false;
    --m_count;
    return true;
}

}
