/*
 * Starts a program as the leader of a new session, with its standard error going to
 * scratch/stderr.txt. runShell waits for the program, with its standard output caught in a file.
 * RunningShell keeps the program going with its output on a pipe: readUntil gathers that output
 * into m_read, wait reaps the child and hands the output over, and the destructor kills and reaps
 * a child that wait did not take. killShellOncePrinted chains these: it reads up to the marker,
 * sends SIGKILL, then waits.
 */
#include "tests/host/shell_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <utility>

extern char** environ;

namespace hosttest {

std::string fileContents(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// Starts the program in the scratch folder with the arguments, standard error going to a file of
// that folder and standard output as `out` says; answers the child, or -1. What a run saves under a
// relative path (a scripted user's screenshots) lands in the scratch folder.
pid_t spawnShell(std::string const& program, std::vector<std::string> const& arguments, std::filesystem::path const& scratch,
    void (*out)(posix_spawn_file_actions_t*, void*), void* context)
{
    // The argv pointers point into words, so words must outlive the posix_spawn call. program is
    // argv[0] and also the path that is spawned, with no PATH search.
    std::vector<std::string> words { program };
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    auto const err = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    out(&actions, context);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they are added, so the stdout and stderr opens resolve their
    // paths before the child changes into scratch.
    posix_spawn_file_actions_addchdir_np(&actions, scratch.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The new session also makes the child a process group leader, so its pid serves as both the
    // session id and the group id.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    int const spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

int waitForExit(pid_t child)
{
    int waitStatus = 0;
    while (waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) { }
    // A child ended by a signal answers -1; for example, a SIGKILLed child gives -1 rather than
    // 137.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

}

ShellRun runShell(std::vector<std::string> const& arguments, std::filesystem::path const& scratch, std::string const& program)
{
    auto out = scratch / "stdout.txt";
    // The lambda has no captures, so it converts to the plain function pointer; the file path
    // reaches it through the context pointer.
    pid_t const child = spawnShell(program, arguments, scratch, [](posix_spawn_file_actions_t* actions, void* file) {
        posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, static_cast<std::filesystem::path*>(file)->c_str(),
            O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }, &out);
    if (child < 0)
        return { -1, {}, "cannot start " + program };
    int const status = waitForExit(child);
    return { status, fileContents(out), fileContents(scratch / "stderr.txt") };
}

RunningShell::RunningShell(std::vector<std::string> const& arguments, std::filesystem::path const& scratch,
    std::string const& program)
    : m_scratch(scratch)
    , m_program(program)
{
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of the child except the write end that is duplicated onto
    // stdout. If pipe2 fails, m_pid stays -1 and wait reports that the program could not start.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    m_pid = spawnShell(program, arguments, scratch, [](posix_spawn_file_actions_t* actions, void* ends) {
        posix_spawn_file_actions_adddup2(actions, static_cast<int*>(ends)[1], STDOUT_FILENO);
    }, pipeEnds);
    ::close(pipeEnds[1]);
    m_out = pipeEnds[0];
}

RunningShell::~RunningShell()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        waitForExit(m_pid);
    }
    if (m_out >= 0)
        ::close(m_out);
}

bool RunningShell::readUntil(std::string const& marker)
{
    char buffer[512];
    ssize_t got;
    // The loop stops when the marker appears, at end of file, or on a read error other than EINTR.
    // A marker already gathered by an earlier call answers at once.
    while (m_read.find(marker) == std::string::npos && m_out >= 0
        && ((got = ::read(m_out, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))) {
        if (got > 0)
            m_read.append(buffer, std::size_t(got));
    }
    return m_read.find(marker) != std::string::npos;
}

ShellRun RunningShell::wait()
{
    if (m_pid < 0)
        return { -1, {}, "cannot start " + m_program };
    // Setting m_pid to -1 keeps the destructor from killing and waiting again.
    int const status = waitForExit(std::exchange(m_pid, -1));
    return { status, m_read, fileContents(m_scratch / "stderr.txt") };
}

ShellRun killShellOncePrinted(std::vector<std::string> const& arguments, std::filesystem::path const& scratch,
    std::string const& marker, std::string const& program)
{
    RunningShell running(arguments, scratch, program);
    running.readUntil(marker);
    // readUntil also returns at end of file, so the marker may never have come. A child that has
    // already exited keeps its own status.
    if (running.pid() > 0)
        ::kill(running.pid(), SIGKILL);
    return running.wait();
}

}
