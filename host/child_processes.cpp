/*
 * Ends this process's direct children. It lists them from /proc and sends each SIGTERM, then polls
 * for up to the grace period, reaping those that exit. Any still running are then killed with
 * SIGKILL and waited for.
 */
#include "host/child_processes.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace host {

namespace {

std::vector<pid_t> childProcesses()
{
    std::vector<pid_t> children;
    std::error_code error;
    // On Linux each thread has its own children file, which lists the children that thread
    // started, so every task is read.
    for (std::filesystem::directory_iterator entry("/proc/self/task", error), end; !error && entry != end; entry.increment(error)) {
        std::ifstream list(entry->path() / "children");
        for (pid_t child; list >> child;)
            children.push_back(child);
    }
    return children;
}

// Whether the child has ended and is reaped now (by this call or, before it, by whoever watched it).
bool reaped(pid_t child, int options)
{
    pid_t got;
    // A wait interrupted by a signal is retried.
    while ((got = waitpid(child, nullptr, options)) < 0 && errno == EINTR) { }
    // ECHILD counts as gone: the child was already reaped elsewhere, or was not ours to wait for.
    return got == child || (got < 0 && errno == ECHILD);
}

}

void endChildProcesses(std::chrono::milliseconds grace)
{
    auto children = childProcesses();
    for (pid_t child : children)
        kill(child, SIGTERM);
    auto const giveUp = std::chrono::steady_clock::now() + grace;
    // The loop polls every 10 ms. A zero grace period skips straight to SIGKILL.
    while (!children.empty() && std::chrono::steady_clock::now() < giveUp) {
        std::erase_if(children, [](pid_t child) { return reaped(child, WNOHANG); });
        if (!children.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (pid_t child : children) {
        kill(child, SIGKILL);
        // The blocking wait after SIGKILL leaves no zombie behind.
        reaped(child, 0);
    }
}

}
