#pragma once

// The processes of a run's session (shell_process.h: each run leads one), to see that a run
// leaves none behind: none still running, and none its host did not reap. For the latter the
// test process takes in what a host leaves (it becomes the reaper of its orphaned descendants),
// so a process the host neither waited for nor outlived is the test's child afterwards.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace hosttest {

// The processes still running in the session, as "PID NAME" (the name as the kernel keeps it,
// cut to 15 characters).
std::vector<std::string> processesOfSession(pid_t session);

// Waits, up to the limit, until nothing runs in the session any more; answers what still does.
std::vector<std::string> waitForSessionEnd(pid_t session, std::chrono::milliseconds limit);

// From now on, descendants of this process whose parent ends become its children.
void adoptOrphans();
// The session's processes adopted so (ended or not), as "PID NAME"; this call ends and reaps them.
std::vector<std::string> adoptedFromSession(pid_t session);

}
