#pragma once

// One run of an app folder: sets up the process as a phone would have it (classes, the
// simulated device, sandbox, bundle, main loop), starts the application through the shell's
// entry point, and ends when the page calls vexa.host.exit(code) (that code, once the loop has run what was queued before the
// call), when nothing is left to do (0), when a step of the device's user fails (3, with a
// message), when the launch page cannot be loaded (2, with a message, as for an app it cannot
// start), at SIGINT or SIGTERM (130 or 143, termination_signals.h), or at the time limit
// (kTimeoutStatus, with a message).
// Then the screenshot is saved and the application terminates, so the app's storage is written
// out before the process ends.
//
// Main thread; once per process. Problems are reported on stderr and answered as a status.

#include "host/host_options.h"

namespace host {

int runHost(HostOptions const& options, int argc, char** argv);
// The command line's options (host_options.h), then runHost; 2 for options it cannot read.
int hostMain(int argc, char** argv);

}
