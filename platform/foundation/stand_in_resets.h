#pragma once

// Test face of the process-wide state stand-ins keep (shared instances, records of what was
// asked, simulated settings): each library adds the functions that put its state back as a
// fresh process has it, and tests run them all between cases
// (tests/support/fresh_process_fixture.h). A library adds its resets from its register function:
// explicitly, as a static initialiser would be dropped by the linker with its unused unit.
//
// Threading: add from any thread (loadable modules register their classes on whichever thread
// first asks for one); reset on the main thread while no work that uses the state is queued.

namespace foundation {

// Adds `reset` once: adding the same function again changes nothing.
void addStandInReset(void (*reset)());
// Runs every reset added, the last added first: a higher library's state may hold a lower one's.
void resetStandIns();

}
