#pragma once

// A display for offscreen web views in a process that has none: an X server of its own (Xvfb),
// started on a free display number and stopped with this object, or with the process however it
// ends (platform/foundation/tied_child_process.h: start it on the main thread). While it runs,
// DISPLAY names it for the whole process (and for the browser engine's own processes), and those
// processes paint on the CPU, as the server has no GPU (unless the environment chose otherwise).

#include "platform/foundation/error.h"

#include <memory>
#include <sys/types.h>

namespace runtime::webkit {

class VirtualDisplay {
public:
    // Null when the process has a display already (DISPLAY is set).
    static foundation::ErrorOr<std::unique_ptr<VirtualDisplay>> startIfNeeded();
    ~VirtualDisplay();
    VirtualDisplay(VirtualDisplay const&) = delete;
    VirtualDisplay& operator=(VirtualDisplay const&) = delete;

private:
    VirtualDisplay(pid_t server, bool cpuPainting) : m_server(server), m_cpuPainting(cpuPainting) { }

    pid_t m_server;
    // The CPU painting is ours to take back.
    bool m_cpuPainting;
};

}
