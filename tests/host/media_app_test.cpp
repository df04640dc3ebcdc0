// The media demo app, run as `scripts/run examples/media` runs it.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using hosttest::HostRun;

namespace {

TEST_F(HostRun, TheMediaAppPlaysItsToneThenRecordsTwoSecondsOfMp3AndPlaysThemBack)
{
    auto const result = run(std::filesystem::path(VEXA_EXAMPLES_DIR) / "media");
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(std::regex_match(result.out,
        std::regex("Event: canplay\nEvent: play\nEvent: ended\nRecorded: _doc/Recorder_[0-9]+\\.mp3\nRecording: ended\n")))
        << result.out;
}

}
