#include "platform/dispatch/background_work.h"

#include "platform/dispatch/worker_pool.h"

#include <utility>

namespace dispatch {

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
    if (std::exchange(m_held, false))
        WorkerPool::shared().endOutsideWork();
}

void waitForBackgroundWork()
{
    WorkerPool::shared().waitUntilQuiet();
}

bool waitForBackgroundWork(std::chrono::milliseconds limit) { return WorkerPool::shared().waitUntilQuietFor(limit); }

std::vector<std::string> backgroundWorkUnderWay() { return WorkerPool::shared().busyWork(); }

}
