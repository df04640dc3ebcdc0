/*
 * Reads every process from /proc to find the ones in a single session, so a test can wait for a
 * run's session to empty and collect what the run left behind. allProcesses parses the stat file
 * of each numeric entry. processesOfSession filters that list to the live members, as "PID NAME".
 * waitForSessionEnd repeats the lookup and sleeps on the first member until it ends. adoptOrphans
 * must come before the run starts, so that orphaned descendants are reparented here;
 * adoptedFromSession then kills and reaps those children.
 */
#include "tests/host/session_processes.h"

#include "tests/host/shell_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace hosttest {

namespace {

struct ProcessEntry {
    pid_t pid;
    std::string name;
    char state;
    pid_t parent;
    pid_t session;
};

std::vector<ProcessEntry> allProcesses()
{
    std::vector<ProcessEntry> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
        auto const name = entry->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        auto const stat = fileContents(entry->path() / "stat");
        // The name sits in parentheses and may itself hold ')' or spaces, so the last ')' ends it.
        // For example, "12 (a) b) S 1 12 12" gives the name "a) b". A stat file that cannot be
        // read comes back empty and is skipped.
        auto const open = stat.find('(');
        auto const close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 1));
        ProcessEntry process { 0, stat.substr(open + 1, close - open - 1), 0, 0, 0 };
        pid_t group;
        // After the name come the state, parent, process group and session; an entry whose fields
        // do not parse is left out.
        if (fields >> process.state >> process.parent >> group >> process.session) {
            process.pid = std::stoi(name);
            found.push_back(std::move(process));
        }
    }
    return found;
}

}

std::vector<std::string> processesOfSession(pid_t session)
{
    std::vector<std::string> found;
    for (auto const& process : allProcesses()) {
        // A zombie has ended; only its parent's wait is missing.
        if (process.session == session && process.state != 'Z')
            found.push_back(std::to_string(process.pid) + " " + process.name);
    }
    return found;
}

std::vector<std::string> waitForSessionEnd(pid_t session, std::chrono::milliseconds limit)
{
    auto const giveUp = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto const left = processesOfSession(session);
        auto const remaining = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        // On timeout the answer is whatever still runs.
        if (left.empty() || remaining.count() <= 0)
            return left;
        // Until the first of them ends, then look again.
        int const process = static_cast<int>(syscall(SYS_pidfd_open, std::stoi(left.front()), 0));
        if (process >= 0) {
            pollfd ended { process, POLLIN, 0 };
            // A pidfd becomes readable when its process ends, and the wait never exceeds the time
            // left.
            poll(&ended, 1, static_cast<int>(remaining.count()));
            ::close(process);
        }
    }
}

void adoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

std::vector<std::string> adoptedFromSession(pid_t session)
{
    std::vector<std::string> found;
    for (auto const& process : allProcesses()) {
        if (process.session != session || process.parent != getpid())
            continue;
        ::kill(process.pid, SIGKILL);
        waitpid(process.pid, nullptr, 0);
        // Sanitizer builds symbolize the leak check's findings at exit, past the run's end.
        if (process.name == "llvm-symbolizer")
            continue;
        found.push_back(std::to_string(process.pid) + " " + process.name);
    }
    return found;
}

}
