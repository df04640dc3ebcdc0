// The rooms demo app, run as `scripts/run examples/rooms` runs it.

#include "tests/host/host_fixture.h"

#include "platform/foundation/file_manager.h"
#include "platform/uikit/ui_image.h"

#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

using hosttest::HostRun;

namespace {

TEST_F(HostRun, TheRoomsAppShowsBothViewsAndPrintsItsMusicsEvents)
{
    auto const screenshot = scratch / "rooms.png";
    auto const result = run(std::filesystem::path(VEXA_EXAMPLES_DIR) / "rooms", { "--screenshot", screenshot.string() });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // The piece lasts 1.2 s and reports every half second; the host's clock is real, so the
    // positions are near, not at, each half second.
    EXPECT_TRUE(std::regex_match(result.out,
        std::regex("Music: onStart \\[7,0\\]\n"
                   "Music: onPlayProgress \\[7,0,1200\\]\n"
                   "Music: onPlayProgress \\[7,5[0-9][0-9],1200\\]\n"
                   "Music: onPlayProgress \\[7,1[01][0-9][0-9],1200\\]\n"
                   "Music: onComplete \\[7,0\\]\n")))
        << result.out;

    // The local view at 20, 120 points and the remote one at 205, 120, each 165 x 220, in their
    // elements' colours; the screen's scale is 3.
    auto const image = uikit::UIImage::imageWithContentsOfFile(screenshot.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt((20 + 80) * 3, (120 + 110) * 3), 0x2A5F9EFFu);
    EXPECT_EQ(image->pixelAt((205 + 80) * 3, (120 + 110) * 3), 0x9E3A2AFFu);
    EXPECT_EQ(image->pixelAt(195 * 3, (120 + 110) * 3), 0xFFFFFFFFu);
}

TEST_F(HostRun, AnUnknownKeyOfTheDevicesRoomFailsTheSetUpNamingIt)
{
    auto app = writeApp("console.log('ran');", "host.rooms");
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(app / "manifest.json",
        R"({"id": "host.rooms", "launch": "index.js", "device": {"rooms": {"peers": [{"userId": "b", "wave": 1}]}}})"));
    auto const result = run(app);
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, testing::HasSubstr("\"wave\""));
    EXPECT_EQ(result.out, "");
}

}
