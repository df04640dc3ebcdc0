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

// Pixels of a region (in pixels) whose channels differ by more than a grey's, every tenth pixel.
int colouredPixels(uikit::UIImage const& image, int left, int top, int right, int bottom)
{
    int coloured = 0;
    for (int y = top; y < std::min(image.pixelHeight(), bottom); y += 10) {
        for (int x = left; x < std::min(image.pixelWidth(), right); x += 10) {
            std::uint32_t const p = image.pixelAt(x, y);
            int const r = p >> 24, g = (p >> 16) & 0xff, b = (p >> 8) & 0xff;
            if (std::abs(r - g) > 40 || std::abs(g - b) > 40 || std::abs(r - b) > 40)
                ++coloured;
        }
    }
    return coloured;
}

TEST_F(HostRun, TheMediaAppPlaysItsToneRecordsItAgainPlaysThatBackAndPlaysItsClipAlsoInAnElement)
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
    EXPECT_EQ(linesStartingWith(result.out, "Component:"),
        "Component: play\nComponent: timeupdate\nComponent: fullscreenchange true\nComponent: fullscreenchange false\n"
        "Component: ended\n");

    // The player's last picture (colour bars) is on the page, over its top left 320 x 180 points,
    // and the element's at 20, 200 points, 320 x 180, in portrait again; the screen's scale is 3.
    auto const image = uikit::UIImage::imageWithContentsOfFile(screenshot.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 390 * 3);
    EXPECT_GT(colouredPixels(*image, 0, 0, 960, 540), 200);
    EXPECT_GT(colouredPixels(*image, 60, 600, 1020, 1140), 200);
    // The element's cover holds a green badge 10 points in from its top left, 80 x 24.
    EXPECT_EQ(image->pixelAt((20 + 10 + 40) * 3, (200 + 10 + 12) * 3), 0x00C000FFu);
}

}
