#pragma once

// SIGINT and SIGTERM end a run as its other ends do: the main loop is asked to quit with the
// status a shell gives the signal (128 and its number: 130, 143), and the application then
// terminates as on a phone, its stores closed, its pages and the display the host started ended.
// The handler only writes the signal's number to a pipe; a thread of this object reads it and
// quits the loop. The same signal a second time ends the process at once as it would without
// us, for a run whose main thread is stuck in a task.
//
// Threading: make and destroy it on the main thread; it reads on a thread of its own.
// Lifetime: the loop outlives it; destruction gives both signals their default action back.
// One at a time per process.

#include "platform/dispatch/main_loop.h"

#include <thread>

namespace host {

class TerminationSignals {
public:
    explicit TerminationSignals(dispatch::MainLoop& loop);
    ~TerminationSignals();
    TerminationSignals(TerminationSignals const&) = delete;
    TerminationSignals& operator=(TerminationSignals const&) = delete;

private:
    void watch(dispatch::MainLoop& loop);

    int m_pipe[2] { -1, -1 };
    std::thread m_thread;
};

}
