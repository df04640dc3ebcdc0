#pragma once

// A helper program this process starts (the host's own X server) that cannot outlive it: the
// kernel sends the child SIGTERM as soon as the thread that started it ends, however it ends,
// SIGKILL included; so start helpers from the main thread. The child runs in a process group of
// its own, so that signals sent to this process's group (a terminal's Ctrl-C) reach this process
// alone, which ends its helpers in its own order.
//
// Threading: any thread (see above for which one to choose). Between the fork and the program's
// start the child does only what is safe in a copy of a threaded process.

#include "platform/foundation/error.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace foundation {

// What stands for /dev/null as a source.
inline constexpr int kNullDevice = -1;

// The child gets this process's descriptor `source` as its descriptor `target`; every other
// descriptor it inherits as a spawned program would (those marked close-on-exec closed).
struct ChildDescriptor {
    int target;
    int source;
};

// `program` is looked up on PATH unless it holds a slash; arguments[0] is the program's name as
// it sees it. Answers the child's pid, for the caller to wait for; fails when the program is not
// there or the process cannot be forked. A program that cannot be run exits at once with 127.
ErrorOr<pid_t> spawnTiedChild(std::string const& program, std::vector<std::string> arguments,
    std::vector<ChildDescriptor> const& descriptors);

}
