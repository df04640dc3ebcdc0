// The media demo app, run as `scripts/run examples/media` runs it.

#include "tests/host/host_fixture.h"

#include "platform/uikit/ui_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

using hosttest::HostRun;

namespace {

// The lines of the output that begin with the prefix, in order.
std::string linesStartingWith(std::string const& out, std::string const& prefix)
{
    std::istringstream lines(out);
    std::string line, kept;
    while (std::getline(lines, line)) {
        if (line.starts_with(prefix))
            kept += line + "\n";
    }
    return kept;
}

TEST_F(HostRun, TheMediaAppPlaysItsToneRecordsItAgainPlaysThatBackAndPlaysItsClip)
{
    auto const screenshot = scratch / "media.png";
    auto const result = run(std::filesystem::path(VEXA_EXAMPLES_DIR) / "media", { "--screenshot", screenshot.string() });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // The tone and the clip play at once, so only each one's own lines keep their order.
    EXPECT_EQ(linesStartingWith(result.out, "Event:"), "Event: canplay\nEvent: play\nEvent: ended\n");
    EXPECT_TRUE(std::regex_match(linesStartingWith(result.out, "Record"),
        std::regex("Recorded: _doc/Recorder_[0-9]+\\.mp3\nRecording: ended\n")))
        << result.out;
    EXPECT_EQ(linesStartingWith(result.out, "Video:"),
        "Video: timeupdate\nVideo: fullscreenchange true\nVideo: fullscreenchange false\nVideo: ended\n");

    // The player's last picture (colour bars) is on the page, over its top left 320 x 180 points.
    auto const image = uikit::UIImage::imageWithContentsOfFile(screenshot.string());
    ASSERT_TRUE(image);
    int coloured = 0;
    for (int y = 0; y < std::min(image->pixelHeight(), 600); y += 10) {
        for (int x = 0; x < std::min(image->pixelWidth(), 960); x += 10) {
            std::uint32_t const p = image->pixelAt(x, y);
            int const r = p >> 24, g = (p >> 16) & 0xff, b = (p >> 8) & 0xff;
            if (std::abs(r - g) > 40 || std::abs(g - b) > 40 || std::abs(r - b) > 40)
                ++coloured;
        }
    }
    EXPECT_GT(coloured, 200);
}

}
