/*
 * Runs one libcurl multi handle on a dedicated thread. Callers on any thread queue add and remove
 * commands under m_mutex and wake the poll. Each turn of run() swaps the queue out and applies it
 * in order, drops everything if background work is cancelled, advances transfers with
 * curl_multi_perform, and hands finished ones their result through complete(). m_running is
 * touched only on the network thread, or after that thread has joined, and holds each transfer
 * with its background-work token until the transfer ends.
 */
#include "runtime/net/network_thread.h"

#include "runtime/net/net_transfer.h"

#include "platform/dispatch/background_work.h"
#include "platform/dispatch/worker_pool.h"

#include <curl/curl.h>

namespace {

// The longest the thread sleeps when libcurl has nothing due sooner and no command wakes it.
constexpr int kIdleWaitMilliseconds = 1000;

}

NetworkThread& NetworkThread::shared()
{
    static NetworkThread thread;
    return thread;
}

// m_thread is the last member, so every other member, m_multi included, is ready before run()
// starts on it.
NetworkThread::NetworkThread()
    : m_multi(curl_multi_init())
    , m_thread([this] { run(); })
{
    // Transfers count as background work of the global queues' pool, which must outlive this
    // thread: made before it is done, the pool is destroyed after it.
    (void)dispatch::WorkerPool::shared();
}

NetworkThread::~NetworkThread()
{
    {
        // run() reads the flag only at the top of a turn; the wakeup below cuts short a poll that
        // would otherwise last up to a second.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
    // Once the thread has joined nothing else touches m_running, so the remaining handles leave
    // the multi handle here before it is freed; commands still queued are never applied.
    dropAll();
    curl_multi_cleanup(m_multi);
}

void NetworkThread::add(std::shared_ptr<NetTransfer> transfer)
{
    queue({ true, std::move(transfer), dispatch::BackgroundWork() });
}

void NetworkThread::remove(std::shared_ptr<NetTransfer> transfer) { queue({ false, std::move(transfer), std::nullopt }); }

void NetworkThread::queue(Command command)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(std::move(command));
    }
    // Waking after the lock is released makes a sleeping curl_multi_poll return, so the command is
    // applied on the next turn rather than after the idle wait.
    curl_multi_wakeup(m_multi);
}

void NetworkThread::run()
{
    for (;;) {
        std::vector<Command> commands;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            // The swap takes the whole batch in one step, so apply runs without the mutex and
            // callers can keep queueing.
            commands.swap(m_commands);
        }
        apply(commands);
        if (dispatch::backgroundWorkCancelled())
            dropAll();
        int running = 0;
        curl_multi_perform(m_multi, &running);
        collectCompleted();
        curl_multi_poll(m_multi, nullptr, 0, kIdleWaitMilliseconds, nullptr);
    }
}

void NetworkThread::apply(std::vector<Command>& commands)
{
    for (auto& command : commands) {
        CURL* handle = command.transfer->handle();
        if (command.add) {
            // A handle the multi handle refuses completes at once with CURLE_FAILED_INIT; its
            // background work ends with the batch.
            if (curl_multi_add_handle(m_multi, handle) == CURLM_OK)
                m_running.emplace(handle, Running { std::move(command.transfer), std::move(*command.work) });
            else
                command.transfer->complete(CURLE_FAILED_INIT);
        } else if (m_running.contains(handle)) {
            // A removed transfer leaves without complete() being called, so its owner hears no end
            // from here.
            curl_multi_remove_handle(m_multi, handle);
            m_running.erase(handle);
        }
    }
}

void NetworkThread::dropAll()
{
    for (auto const& [handle, running] : m_running)
        curl_multi_remove_handle(m_multi, handle);
    m_running.clear();
}

void NetworkThread::collectCompleted()
{
    int left = 0;
    // Only CURLMSG_DONE messages for handles still in m_running are acted on; a handle removed
    // earlier is skipped.
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* handle = message->easy_handle;
        CURLcode const result = message->data.result;
        auto found = m_running.find(handle);
        if (found == m_running.end())
            continue;
        // The work ends with `running`, after the transfer has posted its end.
        auto running = std::move(found->second);
        m_running.erase(found);
        // The handle leaves the multi handle before complete() runs, so the transfer is no longer
        // driven while it reports its end.
        curl_multi_remove_handle(m_multi, handle);
        running.transfer->complete(result);
    }
}
