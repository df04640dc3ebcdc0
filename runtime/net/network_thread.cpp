#include "runtime/net/network_thread.h"

#include "runtime/net/net_transfer.h"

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

NetworkThread::NetworkThread()
    : m_multi(curl_multi_init())
    , m_thread([this] { run(); })
{
}

NetworkThread::~NetworkThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
    for (auto const& [handle, transfer] : m_running)
        curl_multi_remove_handle(m_multi, handle);
    m_running.clear();
    curl_multi_cleanup(m_multi);
}

void NetworkThread::add(std::shared_ptr<NetTransfer> transfer) { queue({ true, std::move(transfer) }); }

void NetworkThread::remove(std::shared_ptr<NetTransfer> transfer) { queue({ false, std::move(transfer) }); }

void NetworkThread::queue(Command command)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(std::move(command));
    }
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
            commands.swap(m_commands);
        }
        apply(commands);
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
            if (curl_multi_add_handle(m_multi, handle) == CURLM_OK)
                m_running.emplace(handle, std::move(command.transfer));
            else
                command.transfer->complete(CURLE_FAILED_INIT);
        } else if (m_running.contains(handle)) {
            curl_multi_remove_handle(m_multi, handle);
            m_running.erase(handle);
        }
    }
}

void NetworkThread::collectCompleted()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* handle = message->easy_handle;
        CURLcode const result = message->data.result;
        auto found = m_running.find(handle);
        if (found == m_running.end())
            continue;
        auto transfer = std::move(found->second);
        m_running.erase(found);
        curl_multi_remove_handle(m_multi, handle);
        transfer->complete(result);
    }
}
