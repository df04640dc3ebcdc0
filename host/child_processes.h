#pragma once

// The processes a run started (the browser engine's page and network processes, the X server of
// the host's own) end with the run and are waited for, so that none is left for another process
// to reap: each child of this process is asked to end (SIGTERM), given up to `grace` to do so,
// then killed, and reaped either way.
//
// Threading: any thread, once the main loop no longer runs (nothing else may be waiting for
// those children then).

#include <chrono>

namespace host {

void endChildProcesses(std::chrono::milliseconds grace = std::chrono::seconds(2));

}
