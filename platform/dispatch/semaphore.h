#pragma once

// A counting semaphore. Thread-safe. Time-outs are measured on the main loop's clock (the real
// clock when no loop is installed), so on a virtual clock a wait times out only once the clock
// has been advanced past its deadline. The semaphore must outlive its waiters; a waiter may
// destroy it as soon as its wait returns, even while the signalling call is still returning.

#include "platform/dispatch/clock.h"

#include <memory>

namespace dispatch {

class Semaphore {
public:
    explicit Semaphore(long count = 0);
    Semaphore(Semaphore const&) = delete;
    Semaphore& operator=(Semaphore const&) = delete;

    void signal();
    void wait();
    // True when signalled within `timeoutSeconds`; a time-out of zero or less only tries.
    bool wait(double timeoutSeconds);

private:
    std::shared_ptr<WaitPoint> m_point;
    long m_count;
};

}
