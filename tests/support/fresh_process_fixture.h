#pragma once

// The fixture of tests that touch the stand-ins' process-wide state: a fresh main loop on a
// virtual clock (main_loop_fixture.h), and every stand-in reset added so far run when the test
// starts and again when it has ended (platform/foundation/stand_in_resets.h), so that each test
// finds the shared instances, records and simulated settings as a freshly launched process has
// them. A library's resets are added by its register function: a fixture calls the register
// functions of what it uses, as set-up, before the test body.

#include "tests/support/main_loop_fixture.h"

namespace testsupport {

class FreshProcessFixture : public MainLoopFixture {
protected:
    FreshProcessFixture();
    // After the derived fixture and its members are gone, while the main loop is still installed.
    ~FreshProcessFixture() override;
};

}
