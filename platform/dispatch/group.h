#pragma once

// Counts outstanding work and runs notifications once all of it is done. Thread-safe; copies
// share one count, which lives as long as work refers to it, so a Group may be destroyed early.
// A queue given to notify() must live until the notification has been queued on it.

#include "platform/dispatch/queue.h"

#include <memory>

namespace dispatch {

class Group {
public:
    Group();

    void enter();
    // Each leave() matches one enter().
    void leave();
    // enter(), run the task on the queue, leave().
    void async(Queue&, Task);
    // Runs the task on the queue when the count is next zero (at once if it is zero now).
    void notify(Queue&, Task);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}
