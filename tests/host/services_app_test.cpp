// The services demo app, run as `scripts/run examples/services` runs it.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using hosttest::HostRun;

namespace {

TEST_F(HostRun, TheServicesAppPrintsItsTokenPermissionAForegroundMessageAndTheTappedOneReplayed)
{
    auto const result = run(std::filesystem::path(VEXA_EXAMPLES_DIR) / "services");
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out,
        "Token: 0a1b2c3d4e5f\n"
        "Notifications: authorized\n"
        "Push receive (messages): Flash sale: 20% off </script> \"today\"<LS>only {\"sale\":true}\n"
        "Push click (taps): Your parcel is on its way {\"order\":12}\n");
}

}
