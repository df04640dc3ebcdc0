#pragma once

// While alive, work handed to the background queues waits in the queue: a test can act while it
// is still queued. Destruction lets it run and waits until it has.

#include "platform/dispatch/queue.h"
#include "platform/dispatch/worker_pool.h"

namespace testsupport {

class HeldBackgroundWork {
public:
    HeldBackgroundWork() { dispatch::WorkerPool::shared().hold(); }
    ~HeldBackgroundWork() { letRun(); }
    HeldBackgroundWork(HeldBackgroundWork const&) = delete;
    HeldBackgroundWork& operator=(HeldBackgroundWork const&) = delete;

    void letRun()
    {
        if (!m_held)
            return;
        m_held = false;
        dispatch::WorkerPool::shared().release();
        dispatch::drainGlobalQueues();
    }

private:
    bool m_held { true };
};

}
