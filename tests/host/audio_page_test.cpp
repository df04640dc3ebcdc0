// What a page's audio players do with what it asks of them.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

using hosttest::HostRun;

namespace {

constexpr char kAudioPlugins[] = R"({"audio": "TGAudio"})";

// The system's now-playing rate is an int; a page may ask for any rate.
constexpr char kHugeRatePage[] = R"(
function audio(action, P) { vexa.bridge.exec('audio', 'AudioExecMethod', [action, P]); }
vexa.bridge.execSync('audio', 'AudioSyncExecMethod', ['CreatePlayer', ['p', { backgroundControl: true }]]);
audio('addEventListener', ['p', 'pause', vexa.bridge.callbackId(function () {
    console.log('paused');
    vexa.host.exit(0);
})]);
audio('play', ['p', vexa.bridge.callbackId(function () {})]);
audio('playbackRate', ['p', 3e9]);
audio('pause', ['p']);
)";

TEST_F(HostRun, ABackgroundPlayerTakesARateBeyondTheNowPlayingField)
{
    auto const result = run(writeApp(kHugeRatePage, "host.audio.rate", kAudioPlugins));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "paused\n");
}

// A play asked while its AMR source is still being converted hears when the conversion fails.
constexpr char kBrokenAmrPage[] = R"(
function audio(action, P) { vexa.bridge.exec('audio', 'AudioExecMethod', [action, P]); }
vexa.bridge.execSync('audio', 'AudioSyncExecMethod', ['CreatePlayer', ['p', { src: '_www/broken.amr' }]]);
audio('play', ['p', vexa.bridge.callbackId(function (result) {
    console.log('play answered ' + result.code);
    vexa.host.exit(0);
}, function (error) {
    console.log('play failed ' + error.code);
    vexa.host.exit(0);
})]);
)";

TEST_F(HostRun, APlayOfAnAmrFileThatCannotBeConvertedIsAnswered)
{
    auto const app = writeApp(kBrokenAmrPage, "host.audio.amr", kAudioPlugins);
    std::ofstream(app / "www" / "broken.amr", std::ios::binary) << "#!AMR\n\x48garbage";
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "play failed -5\n");
}

}
