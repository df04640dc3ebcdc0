// What a page's audio players do with what it asks of them.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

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

// A fresh host's first recording, its microphone still to be granted (asked, and answered by
// the device a little later): the recording is not held back by the question and lasts as long
// as the page recorded; refused, it ends with nothing kept.
constexpr char kFirstRecordingPage[] = R"(
vexa.bridge.exec('audio', 'RecorderExecMethod', ['record', ['take', vexa.bridge.callbackId(function (path) {
    console.log('recorded ' + path);
    vexa.host.exit(0);
}, function (e) {
    console.log(e.code + ' ' + e.message);
    vexa.host.exit(0);
}), { format: 'wav', samplerate: 16000, channels: 'stereo', filename: '_doc/take.wav' }]]);
setTimeout(function () { vexa.bridge.exec('audio', 'RecorderExecMethod', ['stop', ['take']]); }, 2000);
)";

struct FirstRecordingCase {
    char const* name;
    char const* answer;
    char const* out;
};

class FirstRecording : public HostRun, public ::testing::WithParamInterface<FirstRecordingCase> { };

TEST_P(FirstRecording, IsNotHeldBackByTheMicrophonesQuestion)
{
    auto const& c = GetParam();
    auto const app = writeApp(kFirstRecordingPage, "host.record.first", kAudioPlugins);
    std::ofstream(app / "manifest.json") << R"({"id": "host.record.first", "launch": "index.js", "plugins": {"audio": "TGAudio"},
        "settings": {}, "device": {"permissions": {"microphone": {"ask": ")" << c.answer << R"(", "after": 0.5}}}})";
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    auto const file = documentsOf("host.record.first") / "take.wav";
    std::error_code missing;
    if (std::string(c.answer) == "denied") {
        EXPECT_FALSE(std::filesystem::exists(file, missing));
        return;
    }
    // 16-bit stereo at 16 kHz after a 44-byte header. Lost, the question's half second would
    // leave 1.5 s; the bound leaves room for a loaded machine's late timer.
    double const seconds = static_cast<double>(std::filesystem::file_size(file) - 44) / (16000 * 2 * 2);
    EXPECT_GT(seconds, 1.75);
}

INSTANTIATE_TEST_SUITE_P(Answers, FirstRecording,
    ::testing::Values(FirstRecordingCase { "Granted", "authorized", "recorded _doc/take.wav\n" },
        FirstRecordingCase { "Refused", "denied", "2 unauthorized\n" }),
    [](auto const& info) { return std::string(info.param.name); });

}
