// The screens example, run as a user runs it again and again in one sandbox: each run leaves the
// next native screen open under the window's title bar, and the screenshot shows it.

#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"
#include "tests/support/pixel_probes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using hosttest::HostRun;

namespace {

// Probes in points of the phone's screen (390 x 844 at scale 3).
using Shot = testsupport::PointPicture;

using testsupport::isBlueInk;
using testsupport::isColour;
using testsupport::isDarkInk;
using testsupport::isRedInk;
using testsupport::isWhiteInk;

// The white page under the dimming of alerts, sheets and the waiting view (black at 0.2), and of
// the value picker (0.4); the cards' and bars' colour.
constexpr std::uint32_t kDimmed = 0xCCCCCCFF;
// Under black at 0.4, white keeps 0.6 of 0xFF, which is 0x99 in each channel. At 0.2 it keeps 0.8,
// which gives kDimmed's 0xCC.
constexpr std::uint32_t kPickerDimmed = 0x999999FF;
constexpr std::uint32_t kCard = 0xF7F7F7FF;

// Pairs the exact line a run must print with the checks on that run's screenshot. The test walks
// kScreens in order against one sandbox, so the array's order must match the order in which the
// example shows its screens.
struct Screen {
    char const* printed;
    // Called with the screenshot only after the run has passed its status, output, file and width
    // checks.
    std::function<void(Shot const&)> check;
};

Screen const kScreens[] = {
    { "Run 1: an alert. Run again for the next screen.\n",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 100), kDimmed)) << std::hex << shot.at(10, 100);
            // A 270-point card centred on the 390-point screen spans x 60 to 330, so x 64 falls on
            // the card and x 56 on the dimming beside it.
            EXPECT_TRUE(isColour(shot.at(64, 422), kCard)) << "the card, 270 points wide in the middle";
            EXPECT_TRUE(isColour(shot.at(56, 422), kDimmed));
            EXPECT_GT(shot.count(60, 330, 330, 422, isDarkInk), 300) << "the title and message";
            EXPECT_GT(shot.count(60, 422, 330, 520, isBlueInk), 100) << "Fine, its one button across the card";
            // With a single button, its label sits centred, so the card's left 80 points hold no
            // blue.
            EXPECT_EQ(shot.count(60, 422, 140, 520, isBlueInk), 0) << "nothing at the left of it";
        } },
    { "Run 2: a confirmation. Run again for the next screen.\n",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 100), kDimmed)) << std::hex << shot.at(10, 100);
            EXPECT_TRUE(isColour(shot.at(64, 422), kCard)) << "the card, 270 points wide in the middle";
            EXPECT_TRUE(isColour(shot.at(56, 422), kDimmed));
            // x 195 halves the card: Keep is sought on the left half and Delete on the right.
            EXPECT_GT(shot.count(60, 422, 195, 520, isBlueInk), 100) << "Keep";
            EXPECT_GT(shot.count(195, 422, 330, 520, isBlueInk), 100) << "Delete";
            EXPECT_GT(shot.count(60, 330, 330, 422, isDarkInk), 300) << "the title and message";
        } },
    { "Run 3: a prompt. Run again for the next screen.\n",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 100), kDimmed));
            // The bound is 36000, which is the scale 3 squared (9) times a 200 by 20 area, inside
            // a probed region of 238 by 190 points.
            EXPECT_GT(shot.count(76, 330, 314, 520, isWhiteInk), 9 * 200 * 20) << "the field's white box";
            EXPECT_GT(shot.count(60, 422, 330, 520, isBlueInk), 200) << "Cancel and OK";
        } },
    { "Run 4: an action sheet. Run again for the next screen.\n",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 100), kDimmed));
            // The Copy and Delete rows are 57 points each (657 to 714 and 714 to 771), and Cancel
            // starts at 779, so y 775 lies in the 8-point gap where the dimmed page shows through.
            EXPECT_TRUE(isColour(shot.at(195, 775), kDimmed)) << "the gap above the cancel button";
            EXPECT_TRUE(isColour(shot.at(20, 807), kCard));
            EXPECT_GT(shot.count(8, 779, 382, 836, isBlueInk), 200) << "Cancel";
            EXPECT_GT(shot.count(8, 714, 382, 771, isRedInk), 200) << "Delete";
            EXPECT_GT(shot.count(8, 657, 382, 714, isBlueInk), 200) << "Copy";
        } },
    { "Run 5: the value picker under a search input. Run again for the next screen.\n",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 100), kPickerDimmed)) << std::hex << shot.at(10, 100);
            EXPECT_TRUE(isColour(shot.at(195, 590), kCard)) << "the toolbar, 44 high on the sheet's top";
            EXPECT_GT(shot.count(0, 584, 130, 628, isBlueInk), 100) << "Cancel";
            EXPECT_GT(shot.count(260, 584, 390, 628, isBlueInk), 100) << "OK";
            // Compares green at the same x inside the selection band and in the wheel above it.
            // The band must be more than 15 darker.
            int const band = testsupport::greenOf(shot.at(12, 752));
            int const wheel = testsupport::greenOf(shot.at(12, 700));
            EXPECT_LT(band, wheel - 15) << "the band behind the selected rows, from 714 to 758";
            EXPECT_GT(shot.count(0, 714, 195, 758, isDarkInk), 200) << "Coffee on it";
            EXPECT_GT(shot.count(80, 0, 250, 44, isDarkInk), 100) << "the search input's text";
        } },
    { "Run 6: the waiting view. Run again for the next screen.\n",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 100), kDimmed));
            EXPECT_GT(shot.count(175, 385, 215, 430, isWhiteInk), 200) << "the leading spokes";
            // A strip from 362 to 380 with no white keeps the spinner from reaching up above its
            // expected place.
            EXPECT_EQ(shot.count(135, 362, 255, 380, isWhiteInk), 0) << "room above them";
            EXPECT_GT(shot.count(135, 445, 255, 482, isWhiteInk), 200) << "Loading";
        } },
    { "Run 7: the date picker. Run again for the next screen.\n",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 100), kDimmed));
            EXPECT_TRUE(isColour(shot.at(100, 590), kCard)) << "the toolbar on the sheet's top";
            EXPECT_GT(shot.count(0, 584, 130, 628, isBlueInk), 100) << "Cancel";
            EXPECT_GT(shot.count(130, 584, 260, 628, isDarkInk), 200) << "Due date";
            EXPECT_GT(shot.count(260, 584, 390, 628, isBlueInk), 100) << "OK";
            EXPECT_TRUE(isColour(shot.at(195, 650), 0xFFFFFFFF)) << "the wheel's white";
            // A green channel below 0xF0 tells the band's grey apart from the wheel's full white,
            // which is checked at y 650.
            EXPECT_LT(testsupport::greenOf(shot.at(12, 748)), 0xF0) << "the band from 720 to 752";
            EXPECT_GT(shot.count(0, 720, 390, 752, isDarkInk), 300) << "March 5 2024 on it";
        } },
    { "Run 8: a card drawn into a sub-view of the window. Run again for the next screen.\n",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 200), 0xFFFFFFFF)) << "the page beside the card";
            // Only 20 points right of the white page probe, this point must already be the card's
            // green.
            EXPECT_TRUE(isColour(shot.at(30, 200), 0x2E7D32FF)) << std::hex << shot.at(30, 200);
            EXPECT_GT(shot.count(20, 144, 370, 184, isWhiteInk), 300) << "its title";
            EXPECT_TRUE(isColour(shot.at(195, 251), 0xFFFFFFFF)) << "the light band, below its text";
            EXPECT_GT(shot.count(44, 208, 346, 256, isDarkInk), 300) << "its text";
        } },
};

TEST_F(HostRun, EachRunOfTheScreensExampleShowsTheNextScreenUnderTheTitleBar)
{
    // VEXA_EXAMPLES_DIR comes from the build, and the same example folder is run on every pass.
    auto const example = std::filesystem::path(VEXA_EXAMPLES_DIR) / "screens";
    for (auto const& screen : kScreens) {
        SCOPED_TRACE(screen.printed);
        // Each run writes over the same file in the fixture's scratch folder, so each check reads
        // only the current run's screenshot.
        auto const file = scratch / "screen.png";
        auto const result = run(example, { "--screenshot", file.string() });
        ASSERT_EQ(result.status, 0) << result.err;
        // The whole of stdout must equal the printed line, which pins down which screen this run
        // opened.
        EXPECT_EQ(result.out, screen.printed);
        auto image = uikit::UIImage::imageWithContentsOfFile(file.string());
        ASSERT_TRUE(image);
        // 1170 pixels is the 390-point width at scale 3; any other size would misplace every point
        // probe.
        ASSERT_EQ(image->pixelWidth(), 1170);
        Shot const shot(*image, 3);
        // Screen-specific checks run first, then the title-bar checks shared by every screen.
        screen.check(shot);
        // The title bar over them all, dimmed with the page: Back on the left, Cart with its
        // badge and Inbox with its red dot on the right.
        EXPECT_GT(shot.count(0, 0, 90, 44, isDarkInk), 100) << "Back";
        // Red must beat both green and blue by more than 0x60. A pure red dimmed at 0.4 still
        // keeps 0x99 of red against zero, which clears the margin.
        auto const reddish = [](std::uint32_t p) {
            return testsupport::redOf(p) - testsupport::greenOf(p) > 0x60 && testsupport::redOf(p) - testsupport::blueOf(p) > 0x60;
        };
        // Only the bar's right 90 points are searched, where Cart and Inbox sit.
        EXPECT_GT(shot.count(300, 0, 390, 44, reddish), 60) << "the badge and the red dot";
    }
}

}
