/*
 * Makes each held BackgroundWork count as outside work in the shared WorkerPool. Construction
 * begins it, and end() ends it once, whether it is reached from destruction or from
 * move-assignment over a held object. The wait, cancel and listing functions forward to the pool
 * or to one process-wide flag.
 */
#include "platform/dispatch/background_work.h"

#include "platform/dispatch/worker_pool.h"

#include <atomic>
#include <utility>

namespace dispatch {

namespace {

std::atomic<bool> g_cancelled { false };

}

BackgroundWork::BackgroundWork()
{
    WorkerPool::shared().beginOutsideWork();
}

BackgroundWork::~BackgroundWork()
{
    end();
}

BackgroundWork::BackgroundWork(BackgroundWork&& other) noexcept : m_held(std::exchange(other.m_held, false)) { }

BackgroundWork& BackgroundWork::operator=(BackgroundWork&& other) noexcept
{
    if (this != &other) {
        end();
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

void BackgroundWork::end()
{
    // Clearing m_held first means a moved-from or already ended object never ends the work twice.
    if (std::exchange(m_held, false))
        WorkerPool::shared().endOutsideWork();
}

void waitForBackgroundWork()
{
    WorkerPool::shared().waitUntilQuiet();
}

bool waitForBackgroundWork(std::chrono::milliseconds limit) { return WorkerPool::shared().waitUntilQuietFor(limit); }

void cancelBackgroundWork() { g_cancelled.store(true, std::memory_order_release); }

bool backgroundWorkCancelled() { return g_cancelled.load(std::memory_order_acquire); }

std::vector<std::string> backgroundWorkUnderWay() { return WorkerPool::shared().busyWork(); }

}
