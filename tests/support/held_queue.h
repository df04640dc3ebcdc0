#pragma once

// A queue whose tasks wait until the test runs them, on the test's thread: the test decides
// when a queue's owner is busy and when it has done its work.

#include "platform/dispatch/queue.h"

#include <deque>

namespace testsupport {

class HeldQueue final : public dispatch::Queue {
public:
    void async(dispatch::Task task) override { m_tasks.push_back(std::move(task)); }
    std::size_t waiting() const { return m_tasks.size(); }
    // Runs what waits, and what that queues, in order.
    void run()
    {
        while (!m_tasks.empty()) {
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            task();
        }
    }

private:
    std::deque<dispatch::Task> m_tasks;
};

}
