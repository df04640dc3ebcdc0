#include "platform/roomsdk/room_sdk_thread.h"

#include "platform/dispatch/background_work.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace roomsdk {

namespace {

struct SdkThread {
    std::mutex mutex;
    std::condition_variable queued;
    std::deque<std::function<void()>> tasks;
    // Held from the first task queued while the thread sleeps until it has run them all.
    std::optional<dispatch::BackgroundWork> busy;

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            queued.wait(lock, [&] { return !tasks.empty(); });
            while (!tasks.empty()) {
                auto task = std::move(tasks.front());
                tasks.pop_front();
                lock.unlock();
                task();
                task = nullptr;
                lock.lock();
            }
            busy.reset();
        }
    }
};

SdkThread& sdkThread()
{
    // Lives for the process, as the thread that uses it: never destroyed under it at exit.
    static SdkThread* const thread = [] {
        auto* made = new SdkThread;
        std::thread([made] { made->run(); }).detach();
        return made;
    }();
    return *thread;
}

}

void runOnSdkThread(std::function<void()> task)
{
    auto& thread = sdkThread();
    {
        std::lock_guard guard(thread.mutex);
        thread.tasks.push_back(std::move(task));
        if (thread.busy)
            return;
        thread.busy.emplace();
    }
    thread.queued.notify_one();
}

}
