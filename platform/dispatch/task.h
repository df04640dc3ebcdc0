#pragma once

// A unit of work for the main loop and the queues, and the handle that cancels a delayed one.

#include <atomic>
#include <functional>
#include <memory>

namespace dispatch {

using Task = std::function<void()>;

// Cancels one delayed task. Copies refer to the same task; safe to use from any thread, before
// or after the task ran, and more than once. It never keeps the loop alive. A cancelled task's
// captures are released once it is first in line, at the latest when it would have fallen due,
// or with the loop.
class TaskHandle {
public:
    TaskHandle() = default;

    // True when this call kept the task from running; false when it had already started,
    // was cancelled before, or the handle is empty. Once it returned true the task never runs.
    bool cancel();
    bool isPending() const;

private:
    friend class MainLoop;
    enum class Phase { Pending, Started, Cancelled };
    using State = std::atomic<Phase>;

    explicit TaskHandle(std::shared_ptr<State> state) : m_state(std::move(state)) { }
    // Marks the task started unless it was cancelled first.
    static bool claim(State&);

    std::shared_ptr<State> m_state;
};

}
