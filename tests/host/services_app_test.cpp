// The services demo app, run as `scripts/run examples/services` runs it.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using hosttest::HostRun;

namespace {

TEST_F(HostRun, TheServicesAppPrintsWhatThePhonesServicesTellIt)
{
    auto const result = run(std::filesystem::path(VEXA_EXAMPLES_DIR) / "services");
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "Services demo\n");
}

}
