#include "runtime/webkit/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace runtime::webkit {

namespace {

// What tells the browser engine's page processes to paint on the CPU.
constexpr char kCpuPainting[] = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

foundation::Error displayError(std::string message) { return foundation::Error { "VirtualDisplayErrorDomain", 1, std::move(message) }; }

}

foundation::ErrorOr<std::unique_ptr<VirtualDisplay>> VirtualDisplay::startIfNeeded()
{
    if (char const* display = std::getenv("DISPLAY"); display && *display)
        return std::unique_ptr<VirtualDisplay>();
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return displayError("cannot make a pipe for the display server");
    // The server writes its display number to the descriptor it is given, once it accepts clients.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words { "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24" };
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t server = 0;
    int const spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        return displayError("cannot start Xvfb (is it installed?)");
    }
    std::string number;
    pollfd wait { ready[0], POLLIN, 0 };
    while (poll(&wait, 1, 10'000) > 0) {
        char c;
        if (read(ready[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        return displayError("Xvfb did not start");
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    // The server has no GPU: its GL is a software rasterizer, through which the engine's GPU
    // painting costs several times the CPU's, and pages opened together wait on each other's.
    bool const cpuPainting = !std::getenv(kCpuPainting);
    if (cpuPainting)
        setenv(kCpuPainting, "1", 1);
    return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(server, cpuPainting));
}

VirtualDisplay::~VirtualDisplay()
{
    unsetenv("DISPLAY");
    if (m_cpuPainting)
        unsetenv(kCpuPainting);
    kill(m_server, SIGTERM);
    while (waitpid(m_server, nullptr, 0) < 0 && errno == EINTR) { }
}

}
