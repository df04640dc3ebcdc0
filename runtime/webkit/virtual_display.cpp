#include "runtime/webkit/virtual_display.h"

#include "platform/foundation/tied_child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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
    auto const spawned = foundation::spawnTiedChild("Xvfb",
        { "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24" },
        { { 3, ready[1] }, { STDOUT_FILENO, foundation::kNullDevice }, { STDERR_FILENO, foundation::kNullDevice } });
    close(ready[1]);
    if (!spawned) {
        close(ready[0]);
        return displayError("cannot start Xvfb (is it installed?)");
    }
    pid_t const server = *spawned;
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
