// The demo app, run as `scripts/demo` runs it: twice in one sandbox.

#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using hosttest::HostRun;

namespace {

// Reads a whole file as bytes, in binary mode so the logs' \r\n endings reach the comparisons
// unchanged; a file that cannot be opened gives an empty string.
std::string contentsOf(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HostRun, TheDemoAppCountsItsRunsLogsRoundTripsItsNoteThroughAZipAndUsesTheNativeUI)
{
    // Skipped when the fixture reports no page engine, because the demo cannot run without one.
    if (!runsPageEngine())
        GTEST_SKIP() << "the demo is an HTML page";
    auto const demo = std::filesystem::path(VEXA_EXAMPLES_DIR) / "hello";
    auto const first = run(demo);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    // Only the second run's output is checked: the page's run counter and its note carry the
    // number 2 only if the first run's state survived in the same sandbox under scratch.
    auto const second = run(demo);
    ASSERT_EQ(second.status, 0) << second.out << second.err;

    auto const app = scratch / "sandbox" / "com.vexa.hello" / "Library" / "Runtime" / "apps" / "com.vexa.hello";
    // The picture's byte count is read from the file the run saved, so the expected text follows
    // whatever the PNG encoding produced, while its 16 x 16 size stays fixed.
    EXPECT_EQ(second.out,
        "Hello from the vexa shell!\n"
        "Orientation: 0, status bar height: 20\n"
        "This page has run 2 times in this sandbox.\n"
        "Wrote a line to the app log.\n"
        "Read back: Run 2 was here.\n"
        "Unzipped: Run 2 was here.\n"
        "Action sheet closed by its uuid: -1\n"
        "Waiting view ended: 0\n"
        "Menu shown and hidden.\n"
        "Second window: loaded\n"
        "Its descriptor: {'uuid':'hello-second', 'id':'(null)'}\n"
        "Windows: com.vexa.hello, hello-second\n"
        "The second window says: Second window\n"
        "Second window: close\n"
        "Goodbye.\n"
        "Drew a card over the page.\n"
        "Saved the bitmap: 16 x 16, " + std::to_string(std::filesystem::file_size(app / "doc" / "hello" / "picture.png")) + " bytes\n"
        "Read it back as data:image/jpeg;base64 text.\n");

    // Each process starts the debug-console chain afresh; the dated log keeps the day's lines.
    EXPECT_EQ(contentsOf(app / "log" / "wq.log"), "[info] : hello page, run 2\r\n");
    std::string dated;
    // Every file in the log folder whose name does not start with wq counts as a dated log, and
    // their lines are joined so both runs' entries are checked together.
    for (auto const& entry : std::filesystem::directory_iterator(app / "log")) {
        if (!entry.path().filename().string().starts_with("wq"))
            dated += contentsOf(entry.path());
    }
    EXPECT_EQ(dated, "[info] : hello page, run 1\r\n[info] : hello page, run 2\r\n");
    EXPECT_EQ(contentsOf(app / "doc" / "hello" / "copy" / "note.txt"), "Run 2 was here.");
}

}

namespace {

TEST_F(HostRun, TheDemoPagesTextIsInItsScreenshot)
{
    if (!runsPageEngine())
        GTEST_SKIP() << "the demo is an HTML page";
    auto const file = scratch / "demo.png";
    // A separate single run that writes a screenshot; the image is then read back and sampled
    // pixel by pixel.
    auto const result = run(std::filesystem::path(VEXA_EXAMPLES_DIR) / "hello", { "--screenshot", file.string() });
    ASSERT_EQ(result.status, 0) << result.err;
    auto shot = uikit::UIImage::imageWithContentsOfFile(file.string());
    ASSERT_TRUE(shot);
    // The page's background is light; its heading, in the top-left, is drawn in dark ink.
    auto darkPixelsIn = [&](int left, int top, int right, int bottom) {
        int dark = 0;
        // Counts pixels in the half-open box [left, right) x [top, bottom) whose top byte is under
        // 0x60; in the RGBA colours checked below, that top byte is red.
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                dark += (shot->pixelAt(x, y) >> 24) < 0x60;
        }
        return dark;
    };
    // The heading box is 340 by 110 pixels, 37400 in all, so more than 500 dark ones means text
    // was drawn there.
    EXPECT_GT(darkPixelsIn(60, 190, 400, 300), 500) << "the heading";
    EXPECT_EQ(darkPixelsIn(60, 2300, 1100, 2500), 0) << "nothing drawn below the lines";
    // The drawn card (at 190, 560 points, 180 wide): its green below the picture, the picture's
    // blue disc in the middle.
    EXPECT_EQ(shot->pixelAt(3 * 200, 3 * 710), 0x2E7D32FFu);
    // Points become pixels at a scale of 3, so 280, 660 points is pixel 840, 1980.
    EXPECT_EQ(shot->pixelAt(3 * 280, 3 * 660), 0x1E5AD2FFu);
}

}
