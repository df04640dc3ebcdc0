// A page's video player and video element, each far taller than any screen, each with a
// scrolling comment: the comments come in, both clips play to their end, and the screenshot
// shows the two pictures side by side, each comment in its top row.

#include "platform/foundation/file_manager.h"
#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using hosttest::HostRun;

namespace {

// Comments given a time of -0.5 are due as they are sent, so each one looks for its row at once.
constexpr char kTallPlayersPage[] = R"JS(
function video(action, parameters) { vexa.bridge.exec('video', 'VideoPlayer_' + action, parameters); }
var ends = {};
function ended(what) {
    ends[what] = true;
    if (ends.player && ends.element) {
        console.log('both ended');
        vexa.host.exit(0);
    }
}
vexa.bridge.exec('video', 'VideoPlayer', ['tall', [0, 0, 180, 1e13], { src: '_www/clip.mp4', 'enable-danmu': true }]);
video('sendDanmu', ['tall', { text: 'over the player', time: -0.5 }]);
video('addEventListener', ['tall', 'ended', vexa.bridge.callbackId(function () { ended('player'); })]);
video('play', ['tall']);
var element = vexa.page.createElement({
    type: 'video', ref: 'movie',
    styles: { left: 200, top: 0, width: 180, height: 1e13 },
    attributes: { src: './clip.mp4', enableDanmu: true, danmuList: [{ text: 'over the element', time: -0.5 }] },
    events: { ended: function () { ended('element'); } }
});
element.call('play');
)JS";

TEST_F(HostRun, PlayersTallerThanAnyScreenShowTheirComments)
{
    auto const app = writeApp(kTallPlayersPage, "host.video.tall", R"({"video": "TGVideo"})");
    auto& files = foundation::NSFileManager::defaultManager();
    ASSERT_TRUE(files.writeFileAtomically(app / "manifest.json",
        R"({"id": "host.video.tall", "launch": "index.js", "plugins": {"video": "TGVideo"}, "components": {"video": "TGWXVideoComponent"}})"));
    std::filesystem::copy_file(std::filesystem::path(VEXA_EXAMPLES_DIR) / "media" / "www" / "clip.mp4", app / "www" / "clip.mp4");
    auto const shot = scratch / "tall.png";
    auto const result = run(app, { "--screenshot", shot.string() });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "both ended\n");

    auto const image = uikit::UIImage::imageWithContentsOfFile(shot.string());
    ASSERT_TRUE(image);
    // Points times the screen's scale of 3: the player, the page between, the element, far
    // below the comments.
    EXPECT_EQ(image->pixelAt(270, 1500), 0x000000FFu);
    EXPECT_EQ(image->pixelAt(570, 1500), 0xFFFFFFFFu);
    EXPECT_EQ(image->pixelAt(870, 1500), 0x000000FFu);
    // Each comment in the top row of 30 points: white text over the black picture.
    auto const lightInTopRow = [&](int left, int right) {
        for (int y = 0; y < 90; ++y)
            for (int x = left; x < right; ++x)
                if (image->pixelAt(x, y) == 0xFFFFFFFFu)
                    return true;
        return false;
    };
    EXPECT_TRUE(lightInTopRow(0, 540)) << "the player's comment";
    EXPECT_TRUE(lightInTopRow(600, 1140)) << "the element's comment";
}

}
