#pragma once

// Work that runs on a thread of its own rather than on the global queues (a network transfer,
// say) and comes back through a queue when done. A BackgroundWork held from the moment such work
// is handed over until its result is queued makes it count as background work, so that
// waitForBackgroundWork() (the host's idle check) does not take the app for idle meanwhile.
//
// Threading: made, moved and destroyed on any thread.

#include <chrono>
#include <string>
#include <vector>

namespace dispatch {

class BackgroundWork {
public:
    BackgroundWork();
    ~BackgroundWork();
    BackgroundWork(BackgroundWork&&) noexcept;
    BackgroundWork& operator=(BackgroundWork&&) noexcept;
    BackgroundWork(BackgroundWork const&) = delete;
    BackgroundWork& operator=(BackgroundWork const&) = delete;

private:
    void end();

    bool m_held { true };
};

// Waits until no task of the global queues is queued or running and no BackgroundWork is held.
// Joins no thread. Must not be called from a worker, nor while a task waits for the calling
// thread.
void waitForBackgroundWork();
// The same for at most that long; answers whether the work has all ended.
bool waitForBackgroundWork(std::chrono::milliseconds limit);

// The process is ending: work that can end early (a transfer) ends when it next looks, posting
// no result, and such work started from now on ends at once. Any thread; for good.
void cancelBackgroundWork();
bool backgroundWorkCancelled();

// What waitForBackgroundWork() would still wait for, one line each (WorkerPool::busyWork()).
std::vector<std::string> backgroundWorkUnderWay();

}
