// Video players driven by a page the host runs: full screen in an app that allows portrait only,
// and durations past what a player can hold, in both front ends.

#include "platform/foundation/file_manager.h"
#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace {

class VideoPageRun : public hosttest::HostRun {
protected:
    // An app with the media example's clip (160 x 90, colour bars) beside its page; the video
    // plugin as "video", the navigator as "navigator", the video element as "video".
    std::filesystem::path writeVideoApp(std::string const& script)
    {
        auto folder = writeApp(script, "host.video");
        auto& files = foundation::NSFileManager::defaultManager();
        EXPECT_TRUE(files.writeFileAtomically(folder / "manifest.json",
            R"({"id": "host.video", "launch": "index.js",
                "plugins": {"video": "TGVideo", "navigator": "TGNavigator"},
                "components": {"video": "TGWXVideoComponent"}})"));
        std::filesystem::copy_file(std::filesystem::path(VEXA_EXAMPLES_DIR) / "media" / "www" / "clip.mp4", folder / "www" / "clip.mp4");
        return folder;
    }
};

// A pixel's colour to one bit a channel: the clip's bars differ in at least one, also under
// the shade the player lays over its last picture (half the brightness).
int colourClass(std::uint32_t pixel)
{
    auto lit = [pixel](int shift) { return ((pixel >> shift) & 0xff) > 0x40 ? 1 : 0; };
    return lit(24) << 2 | lit(16) << 1 | lit(8);
}

TEST_F(VideoPageRun, FullScreenSidewaysInAPortraitOnlyAppTurnsThePlayerNotTheInterface)
{
    auto const screenshot = scratch / "full.png";
    auto const result = run(writeVideoApp(R"JS(
        function video(action, parameters) { vexa.bridge.exec('video', 'VideoPlayer_' + action, parameters); }
        vexa.bridge.exec('video', 'VideoPlayer', ['clip', [0, 0, 320, 180], { src: '_www/clip.mp4', 'object-fit': 'contain' }]);
        // At the end the clip's last picture stays on the player.
        video('addEventListener', ['clip', 'ended', vexa.bridge.callbackId(function () {
            video('requestFullScreen', ['clip', 90]);
        })]);
        video('addEventListener', ['clip', 'fullscreenchange', vexa.bridge.callbackId(function (message) {
            console.log('full screen ' + message.detail.direction + ', interface at '
                + vexa.bridge.execSync('navigator', 'getOrientation', []));
            vexa.host.exit(0);
        })]);
        video('play', ['clip']);
    )JS"), { "--screenshot", screenshot.string() });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "full screen horizontal, interface at 0\n");

    // The screen stays portrait (390 x 844 points at scale 3) and the player covers it, its
    // corners black where the page would show beside a view that was not turned.
    auto const image = uikit::UIImage::imageWithContentsOfFile(screenshot.string());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), 390 * 3);
    ASSERT_EQ(image->pixelHeight(), 844 * 3);
    for (auto [x, y] : { std::pair { 0, 0 }, { 1169, 0 }, { 0, 2531 }, { 1169, 2531 } })
        EXPECT_EQ(image->pixelAt(x, y), 0x000000FFu) << x << ", " << y;
    // The clip's bars stand side by side; turned a quarter, they lie one above the other: a
    // column crosses several of them, a row stays in one.
    std::set<int> down, across;
    for (int y = 300; y < 2000; y += 20)
        down.insert(colourClass(image->pixelAt(400, y)));
    for (int x = 300; x < 800; x += 20)
        across.insert(colourClass(image->pixelAt(x, 1420)));
    EXPECT_GE(down.size(), 5u);
    EXPECT_EQ(across.size(), 1u);
}

// Durations given by a page past a player's seconds, to the script's player and to a video
// element: each time update reports the longest duration (2^63 seconds), never a negative one.
TEST_F(VideoPageRun, DurationsPastThePlayersRangeAreReportedAsTheLongest)
{
    auto const result = run(writeVideoApp(R"JS(
        function video(action, parameters) { vexa.bridge.exec('video', 'VideoPlayer_' + action, parameters); }
        var done = { player: false, element: false };
        function finished(part) {
            done[part] = true;
            if (done.player && done.element)
                vexa.host.exit(0);
        }
        // Each front end reports its first update, changes the duration and reports the third.
        function reporter(name, change, stop) {
            var updates = 0;
            return function (detail) {
                ++updates;
                if (updates === 1) {
                    console.log(name + ' ' + detail.duration);
                    change();
                } else if (updates === 3) {
                    console.log(name + ' then ' + detail.duration);
                    stop();
                    finished(name);
                }
            };
        }
        // The clips loop, so that updates come however slowly the machine runs.
        vexa.bridge.exec('video', 'VideoPlayer', ['clip', [0, 0, 320, 180], { src: '_www/clip.mp4', duration: 1e20, loop: true }]);
        var player = reporter('player', function () { video('setOptions', ['clip', { duration: 1e308 }]); },
            function () { video('pause', ['clip']); });
        video('addEventListener', ['clip', 'timeupdate', vexa.bridge.callbackId(function (message) { player(message.detail); })]);
        video('play', ['clip']);

        var reportElement = reporter('element', function () { element.setAttributes({ duration: 1e308 }); },
            function () { element.call('pause'); });
        var element = vexa.page.createElement({
            type: 'video', ref: 'movie',
            styles: { left: 20, top: 200, width: 320, height: 180 },
            attributes: { src: './clip.mp4', duration: 1e20, loop: true },
            events: { timeupdate: function (event) { reportElement(event.detail); } }
        });
        element.call('play');
    )JS"));
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    std::string const longest = "9223372036854776000";
    for (std::string const& line : { "player " + longest, "player then " + longest, "element " + longest, "element then " + longest })
        EXPECT_NE(result.out.find(line + "\n"), std::string::npos) << line << " in\n" << result.out;
}

}
