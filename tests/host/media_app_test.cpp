// The media demo app, run as `scripts/run examples/media` runs it.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using hosttest::HostRun;

namespace {

TEST_F(HostRun, TheMediaAppPlaysItsToneToTheEnd)
{
    auto const result = run(std::filesystem::path(VEXA_EXAMPLES_DIR) / "media");
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "Event: canplay\nEvent: play\nEvent: ended\n");
}

}
