#pragma once

// The runtime's network thread: one libcurl multi handle driving every JTNetConnection
// transfer of the process. Started on first use; stopped at process exit.
//
// Threading: add and remove may be called from any thread; they take effect, in call order, on
// the network thread's next turn. Every transfer callback (NetTransfer) runs on that thread.
// Lifetime: the thread keeps each added transfer until it completes or is removed, or until
// background work is cancelled (the process is ending): then it drops every transfer unfinished,
// within a second, and their delegates hear nothing.

#include "platform/dispatch/background_work.h"

#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

class NetTransfer;

class NetworkThread {
public:
    static NetworkThread& shared();

    void add(std::shared_ptr<NetTransfer>);
    // A transfer that completed already, or was never added, is left alone.
    void remove(std::shared_ptr<NetTransfer>);

    NetworkThread(NetworkThread const&) = delete;
    NetworkThread& operator=(NetworkThread const&) = delete;

private:
    struct Command {
        bool add;
        std::shared_ptr<NetTransfer> transfer;
        // For an add, taken by the caller, so that the transfer counts from the start.
        std::optional<dispatch::BackgroundWork> work;
    };
    // A transfer in the multi handle, counted as background work until its end is posted.
    struct Running {
        std::shared_ptr<NetTransfer> transfer;
        dispatch::BackgroundWork work;
    };

    NetworkThread();
    ~NetworkThread();
    void queue(Command);
    void run();
    void apply(std::vector<Command>&);
    void collectCompleted();
    // Ends every transfer where it stands, telling no one.
    void dropAll();

    // The CURLM handle (libcurl's multi handle type is void).
    void* m_multi;
    std::mutex m_mutex;
    // Guarded by m_mutex.
    std::vector<Command> m_commands;
    bool m_stopping { false };
    // Network thread only: the transfers in the multi handle, by their easy handle.
    std::unordered_map<void*, Running> m_running;
    std::thread m_thread;
};
