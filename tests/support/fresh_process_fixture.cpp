/*
 * Runs foundation::resetStandIns when each test's fixture is built and again when it is torn down.
 */
#include "tests/support/fresh_process_fixture.h"

#include "platform/foundation/stand_in_resets.h"

namespace testsupport {

FreshProcessFixture::FreshProcessFixture() { foundation::resetStandIns(); }

FreshProcessFixture::~FreshProcessFixture() { foundation::resetStandIns(); }

}
