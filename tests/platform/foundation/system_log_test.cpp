/*
 * Checks that SystemLog keeps a bounded, process-wide list of lines and copies them to standard
 * error only after echo is switched on. The log is cleared in SetUp and echo is switched off in
 * TearDown, so no test sees another's lines or setting.
 */
#include "platform/foundation/system_log.h"

#include <gtest/gtest.h>

#include <string>

namespace foundation {
namespace {

using Line = SystemLog::Line;
using Level = SystemLog::Level;

class SystemLogTest : public ::testing::Test {
protected:
    void SetUp() override { SystemLog::clear(); }
    void TearDown() override { SystemLog::setEchoToStderr(false); }
};

TEST_F(SystemLogTest, KeepsTheNewestLinesInOrder)
{
    // Writing capacity + 2 lines pushes out the two oldest, "0" and "1", so the front line is "2".
    for (std::size_t i = 0; i < SystemLog::capacity + 2; ++i)
        SystemLog::write(Level::info, "cat", std::to_string(i));
    auto lines = SystemLog::lines();
    ASSERT_EQ(lines.size(), SystemLog::capacity);
    EXPECT_EQ(lines.front(), (Line { Level::info, "cat", "2" }));
    EXPECT_EQ(lines.back(), (Line { Level::info, "cat", std::to_string(SystemLog::capacity + 1) }));

    SystemLog::clear();
    // The one-argument write uses the notice level and an empty category.
    SystemLog::write("plain");
    EXPECT_EQ(SystemLog::lines(), (std::vector<Line> { { Level::notice, "", "plain" } }));
}

TEST_F(SystemLogTest, EchoesToStderrOnlyWhenAsked)
{
    ::testing::internal::CaptureStderr();
    // Written before echo is switched on, so it must not appear in the captured output; the line
    // below shows the format "[category] level: message".
    SystemLog::write(Level::error, "push", "quiet");
    SystemLog::setEchoToStderr(true);
    SystemLog::write(Level::error, "push", "token failed");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[push] error: token failed\n");
}

}
}
