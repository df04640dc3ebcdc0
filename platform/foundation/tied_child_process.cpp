/*
 * Starts a helper program with fork and exec. The parent resolves the program's path and builds
 * argv; the child then asks for SIGTERM on its parent's death, moves into its own process group,
 * installs the requested descriptors and execs. Any failure inside the child ends it with exit
 * status 127, so the caller learns of it only by waiting for the returned pid.
 */
#include "platform/foundation/tied_child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace foundation {

namespace {

constexpr char kDomain[] = "TiedChildProcessErrorDomain";
constexpr int kCannotRun = 127;

// Looked up before the fork: the child may not allocate, and execvp may.
std::optional<std::string> findProgram(std::string const& program)
{
    // A name with a slash is used as given, relative to the working directory when it does not
    // start with one, and its existence is not checked here.
    if (program.find('/') != std::string::npos)
        return program;
    char const* path = std::getenv("PATH");
    // An unset or empty PATH falls back to a fixed list of folders.
    std::string_view folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        auto const end = folders.find(':');
        auto const folder = folders.substr(0, end);
        // When no colon is left, the remainder becomes empty, so the loop ends after this folder.
        // For example, "/a::/b" yields "/a", then "", then "/b".
        folders = end == std::string_view::npos ? std::string_view() : folders.substr(end + 1);
        // An empty PATH entry stands for the current directory.
        auto const candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + program;
        // access with X_OK checks whether this process may execute the file; the first folder that
        // matches wins.
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// In the child, before its program starts.
[[noreturn]] void runChild(pid_t parent, char const* path, char* const* argv, std::vector<ChildDescriptor> const& descriptors)
{
    // The parent may have ended before the death signal was asked for.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
        _exit(kCannotRun);
    // Makes the child the leader of a new process group numbered by its own pid.
    setpgid(0, 0);
    for (auto const& descriptor : descriptors) {
        // For kNullDevice, /dev/null is opened afresh with close-on-exec set, so after dup2 only
        // the copy at the target survives the exec.
        int const source = descriptor.source == kNullDevice ? open("/dev/null", O_RDWR | O_CLOEXEC) : descriptor.source;
        if (source < 0)
            _exit(kCannotRun);
        // dup2 onto itself would leave close-on-exec set.
        if (source == descriptor.target ? fcntl(source, F_SETFD, 0) != 0 : dup2(source, descriptor.target) < 0)
            _exit(kCannotRun);
    }
    // execv, not execvp, because the path was resolved before the fork; the process's current
    // environment is passed on unchanged.
    execv(path, argv);
    _exit(kCannotRun);
}

}

ErrorOr<pid_t> spawnTiedChild(std::string const& program, std::vector<std::string> arguments,
    std::vector<ChildDescriptor> const& descriptors)
{
    auto const path = findProgram(program);
    if (!path)
        return Error { kDomain, ENOENT, program + " is not on PATH" };
    // argv points into the by-value arguments, which live in this frame across the fork; the final
    // nullptr is the terminator that execv requires.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Taken before the fork so the child can compare getppid() against it and detect a parent that
    // ended before prctl took effect.
    pid_t const parent = getpid();
    pid_t const child = fork();
    if (child < 0)
        return Error { kDomain, errno, "cannot start " + program };
    // runChild never returns, so only the parent reaches the line that answers the pid.
    if (child == 0)
        runChild(parent, path->c_str(), argv.data(), descriptors);
    return child;
}

}
