#pragma once

// Runs its tasks one at a time in FIFO order on the shared pool (not always on the same thread).
// async() is safe from any thread. Tasks queued when the queue is destroyed still run.

#include "platform/dispatch/queue.h"

#include <memory>

namespace dispatch {

class SerialQueue final : public Queue {
public:
    explicit SerialQueue(Priority = Priority::Default);
    void async(Task) override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}
