/*
 * Routes main-queue tasks to whichever loop is installed at each async() call, and
 * concurrent-queue tasks to the shared WorkerPool at the queue's priority.
 */
#include "platform/dispatch/queue.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/worker_pool.h"

namespace dispatch {

namespace {

class MainQueue final : public Queue {
public:
    void async(Task task) override { MainLoop::main().post(std::move(task)); }
};

}

Queue& globalQueue(Priority priority)
{
    // Function-local statics are built once, on first use, even when threads race.
    static ConcurrentQueue defaultQueue(Priority::Default);
    static ConcurrentQueue lowQueue(Priority::Low);
    return priority == Priority::Default ? defaultQueue : lowQueue;
}

Queue& mainQueue()
{
    static MainQueue queue;
    return queue;
}

void drainGlobalQueues()
{
    WorkerPool::shared().drain();
}

void ConcurrentQueue::async(Task task)
{
    WorkerPool::shared().submit(m_priority, std::move(task));
}

}
