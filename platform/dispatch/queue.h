#pragma once

// Queues: places to run tasks asynchronously. Every queue is safe to use from any thread.
// Background queues run on the shared WorkerPool; the main queue posts to MainLoop::main().

#include "platform/dispatch/priority.h"
#include "platform/dispatch/task.h"

namespace dispatch {

class Queue {
public:
    virtual ~Queue() = default;
    virtual void async(Task) = 0;
};

// The process-wide concurrent queues; they live as long as the process.
Queue& globalQueue(Priority = Priority::Default);
// Posts to whichever main loop is installed when async() is called.
Queue& mainQueue();

// Waits until all background work has run and joins the pool's threads; see WorkerPool::drain().
// The host calls it before exit, the test fixture after each test.
void drainGlobalQueues();

// Runs its tasks on the pool, several at a time. Tasks queued when it is destroyed still run.
class ConcurrentQueue final : public Queue {
public:
    explicit ConcurrentQueue(Priority priority = Priority::Default) : m_priority(priority) { }
    void async(Task) override;

private:
    Priority m_priority;
};

}
