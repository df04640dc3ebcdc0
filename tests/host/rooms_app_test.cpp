// The rooms demo app, run as `scripts/run examples/rooms` runs it.

#include "tests/host/host_fixture.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/pixel_probes.h"

#include <httplib.h>

#include "platform/foundation/base64.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_data.h"
#include "platform/uikit/ui_image.h"

#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

using hosttest::HostRun;

namespace {

// Runs the example folder itself with --screenshot, which leaves a picture of the screen that the
// test reads back after the run.
TEST_F(HostRun, TheRoomsAppEntersARoomShowsBothStreamsPrintsTheRoomsAndTheMusicsEventsAndLeaves)
{
    // The host tests run in each engine in turn (VEXA_HOST_ENGINE).
    {
        auto const screenshot = scratch / "rooms.png";
        auto const result = run(std::filesystem::path(VEXA_EXAMPLES_DIR) / "rooms", { "--screenshot", screenshot.string() });
        // In the regex, the three progress positions are 0 at the start, 5xx ms near the first
        // half second and 1000–1199 ms near the second, all of a 1200 ms piece. The snapshot line
        // is matched on its JPEG line count only, since that count varies.
        ASSERT_EQ(result.status, 0) << result.out << result.err;
        // The piece lasts 1.2 s and reports every half second; the host's clock is real, so the
        // positions are near, not at, each half second. The snapshot is of the local preview,
        // 165 x 220 points at scale 3.
        EXPECT_TRUE(std::regex_match(result.out,
            std::regex("Room: onEnterRoom \\[200\\]\n"
                       "Room: onRemoteUserEnterRoom \\[\"peer-b\"\\]\n"
                       "Room: onUserVideoAvailable \\[\"peer-b\",true\\]\n"
                       "Room: onStatistics \\[\"peer-b\"\\]\n"
                       "Room: onRecvCustomCmdMsg \\[\"peer-b\",7,1,\"hello\"\\]\n"
                       "Room: onSnapshotComplete JPEG in [0-9]+ lines\n"
                       "Room: onExitRoom \\[0\\]\n"
                       "Music: onStart \\[7,0\\]\n"
                       "Music: onPlayProgress \\[7,0,1200\\]\n"
                       "Music: onPlayProgress \\[7,5[0-9][0-9],1200\\]\n"
                       "Music: onPlayProgress \\[7,1[01][0-9][0-9],1200\\]\n"
                       "Music: onComplete \\[7,0\\]\n")))
            << result.out;
        // The signature the page entered with stays between the page and the SDK.
        EXPECT_EQ((result.out + result.err).find("demo-user-signature"), std::string::npos);

        // The local stream at 20, 120 points and the remote one at 205, 120, each 165 x 220, in
        // their users' colours (not the elements' own); the screen's scale is 3.
        auto const image = uikit::UIImage::imageWithContentsOfFile(screenshot.string());
        // Each probe is 80 points right and 20 down inside a stream, times the scale. That puts
        // the local probe at (20 + 80) × 3 = 300, (120 + 20) × 3 = 420 and the remote probe at
        // 855, 420. The third probe, at x = 195 points, lies between the local stream's right edge
        // (20 + 165 = 185) and the remote's left edge (205), at y = 230 inside both, so it must be
        // background white.
        ASSERT_TRUE(image);
        auto const local = image->pixelAt((20 + 80) * 3, (120 + 20) * 3);
        auto const remote = image->pixelAt((205 + 80) * 3, (120 + 20) * 3);
        EXPECT_EQ(local, 0x2861ABFFu);
        EXPECT_EQ(remote, 0xA13840FFu);
        EXPECT_EQ(image->pixelAt(195 * 3, (120 + 110) * 3), 0xFFFFFFFFu);
    }
}

// The fixture writes a rooms-and-music page whose lines the tests read back. Tests that print
// snapshots turn those lines back into pictures with snapshotPicture.
class RoomsRun : public HostRun {
protected:
    // A page of the rooms and music modules, the local view component and the reflection bridge:
    // `script` after helpers to hear and print events. `device`: the manifest's device entry.
    std::filesystem::path writeRoomsApp(std::string const& script, std::string const& device = "{}");
    // The picture of a line "snapshot <Base64>" the page printed.
    static Ref<uikit::UIImage> snapshotPicture(std::string const& line);
};

// The helpers come before the test's script so that it can call on, print and enter. The manifest
// writeApp wrote is then replaced. `device` is pasted in as raw text, so it must be a JSON value;
// the default "{}" gives an empty device entry.
std::filesystem::path RoomsRun::writeRoomsApp(std::string const& script, std::string const& device)
{
    auto app = writeApp(R"(
function on(name, handler) { vexa.page.addEventListener(name, function (event) { handler(event.data); }); }
function print(name, data) { console.log(name + ' ' + JSON.stringify(data)); }
function enter() {
    vexa.page.callModule('trtc', 'sharedInstance');
    vexa.page.callModule('trtc', 'enterRoom', { sdkAppId: 1400000001, userId: 'me', userSig: 'sig', roomId: 1001, appScene: 0 });
}
)" + script, "host.rooms");
    EXPECT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(app / "manifest.json",
        R"({"id": "host.rooms", "launch": "index.js", "plugins": {"invocation": "TGInvocation"},
            "modules": {"music": "TXAudioEffectManagerModule", "trtc": "TRTCCloudImpl"},
            "components": {"tx-local-view": "TXLocalViewComponent"}, "device": )"
            + device + "}"));
    return app;
}

// Returns null when the line lacks the "snapshot " prefix or its rest does not decode as Base64.
// Otherwise it returns whatever imageWithData makes of the bytes, which callers check.
Ref<uikit::UIImage> RoomsRun::snapshotPicture(std::string const& line)
{
    constexpr std::string_view kPrefix = "snapshot ";
    if (!line.starts_with(kPrefix))
        return nullptr;
    auto const jpeg = foundation::base64Decoded(line.substr(kPrefix.size()));
    return jpeg ? uikit::UIImage::imageWithData(foundation::NSData::create(*jpeg)) : nullptr;
}

// Piece 4's address never answers: its handler blocks until the server is ending. The page starts
// 4, enters the room, starts 6 from an address the server has no route for, and starts 5 from the
// bundled tone once 6 reports. Reaching piece 5's start and exiting shows the hanging fetch
// delayed neither the room entry nor the other pieces.
TEST_F(RoomsRun, AMusicAddressThatNeverAnswersHoldsBackNeitherTheRoomNorOtherPieces)
{
    testsupport::LoopbackHttpServer server;
    server.on("GET", "/hang.mp3", [&](httplib::Request const&, httplib::Response&) { server.waitForEnd(); });
    auto const app = writeRoomsApp(R"(
on('onEnterRoom', function (data) {
    print('onEnterRoom', data);
    vexa.page.callModule('music', 'startPlayMusic', { id: 6, path: ')" + server.url("/missing.mp3") + R"(' });
});
on('onStart', function (data) {
    print('onStart', data);
    if (data[0] === 6) {
        vexa.page.callModule('music', 'startPlayMusic', { id: 5, path: 'tone.mp3' });
        return;
    }
    vexa.page.callModule('music', 'stopPlayMusic', 4);
    vexa.page.callModule('music', 'stopPlayMusic', 5);
    vexa.host.exit(0);
});
vexa.page.callModule('music', 'startPlayMusic', { id: 4, path: ')" + server.url("/hang.mp3") + R"(' });
enter();
)");
    // The bundled tone is copied into www, where the page's relative path 'tone.mp3' finds it.
    std::filesystem::copy_file(std::filesystem::path(VEXA_EXAMPLES_DIR) / "media" / "www" / "tone.mp3", app / "www" / "tone.mp3");
    // A regression fails on the limit rather than hanging.
    auto const result = run(app, { "--timeout", "30" });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // The silent address was asked and never answered, and its piece, stopped, reports nothing;
    // a piece whose address has no music fails its start.
    EXPECT_EQ(server.requestsFor("/hang.mp3"), 1);
    // Piece 6 reports -4001 and piece 5 reports 0. Piece 4 has no line at all, since it is stopped
    // before the exit.
    EXPECT_EQ(result.out, "onEnterRoom [200]\nonStart [6,-4001]\nonStart [5,0]\n");
}

TEST_F(RoomsRun, AMusicPathOutsideTheScriptRootsFailsItsStartWhereverItLeads)
{
    auto const outside = scratch / "outside.mp3";
    auto const app = writeRoomsApp(R"(
var paths = [')" + outside.string() + R"(', 'file://)" + outside.string() + R"(', '../../outside.mp3', 'tone.mp3'];
var next = 0;
function play() { vexa.page.callModule('music', 'startPlayMusic', { id: next, path: paths[next] }); }
on('onStart', function (data) {
    print('onStart', data);
    vexa.page.callModule('music', 'stopPlayMusic', data[0]);
    if (++next === paths.length)
        vexa.host.exit(0);
    else
        play();
});
play();
)");
    auto const tone = std::filesystem::path(VEXA_EXAMPLES_DIR) / "media" / "www" / "tone.mp3";
    std::filesystem::copy_file(tone, app / "www" / "tone.mp3");
    // The outside file really exists with the tone's bytes, so its three -4001 results come from
    // where it lies, not from a missing file.
    std::filesystem::copy_file(tone, outside);
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "onStart [0,-4001]\nonStart [1,-4001]\nonStart [2,-4001]\nonStart [3,0]\n");
}

// Remote views are started for peer-b with no view id and for peer-c with view id 'side'. The page
// then reads previewViewDict from the view store's shared instance through the reflection bridge,
// counts it and looks up each key. print JSON-stringifies each class name, hence the quotes, and a
// missing key prints "nothing".
TEST_F(RoomsRun, APageReadsTheViewStoresDictionaryThroughTheReflectionBridge)
{
    auto const app = writeRoomsApp(R"(
function reflect(action, args) { return vexa.bridge.execSync('invocation', action, args); }
vexa.page.callModule('trtc', 'sharedInstance');
vexa.page.callModule('trtc', 'startRemoteView', { userId: 'peer-b' });
vexa.page.callModule('trtc', 'startRemoteView', { userId: 'peer-c', viewId: 'side' });
var store = reflect('invoke', ['TRTCCloudKavoAppViewStore', 'sharedInstance', []]);
var views = reflect('__vexaGetAttribute', [store.value, 'previewViewDict']);
print('count', reflect('__exec', [views.value, 'count']).value);
['peer-b', 'side', 'peer-c'].forEach(function (key) {
    var view = reflect('__exec', [views.value, 'objectForKey:', [{ type: 'string', value: key }]]);
    print(key, view.className || 'nothing');
});
vexa.host.exit(0);
)");
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // The views the module made for the streams, under the user's id or the page's view id.
    EXPECT_EQ(result.out, "count 2\npeer-b \"UIView\"\nside \"UIView\"\npeer-c \"nothing\"\n");
}

// The device's peer-b enters and publishes its camera 0.5 s in. The page starts the local preview
// on entering; on the peer's video it starts the remote view and asks for two snapshots, the local
// one ({}) and the peer's. CR LF breaks are removed from each snapshot's Base64 so it prints on
// one line, and the page exits after the second.
TEST_F(RoomsRun, SnapshotsOfStreamsNoViewShowsAreTheirPictures)
{
    auto const app = writeRoomsApp(R"(
var shots = [];
on('onEnterRoom', function () { vexa.page.callModule('trtc', 'startLocalPreview', { isFrontCamera: true }); });
on('onUserVideoAvailable', function (data) {
    vexa.page.callModule('trtc', 'startRemoteView', { userId: data[0] });
    vexa.page.callModule('trtc', 'snapshotVideo', {});
    vexa.page.callModule('trtc', 'snapshotVideo', { userId: data[0] });
});
on('onSnapshotComplete', function (data) {
    console.log('snapshot ' + (data.length ? data[0].split('\r\n').join('') : 'none'));
    if (++shots.length === 2)
        vexa.host.exit(0);
});
enter();
)", R"({"rooms": {"peers": [{"userId": "peer-b", "enter": 0.5, "publish": {"camera": 0.5}}]}})");
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // The local user's stream, then the peer's, each in its user's colour at the stream's size.
    struct Stream {
        std::string line;
        std::uint32_t colour;
    };
    // The expected colours are in print order, local first and then peer-b. Each empty line field
    // is filled from the output below.
    std::vector<Stream> streams { { {}, 0x2861ABFFu }, { {}, 0xA13840FFu } };
    std::istringstream lines(result.out);
    // Exactly two lines are expected: a missing one fails the getline, and any further output
    // fails the EOF check.
    for (auto& stream : streams)
        ASSERT_TRUE(std::getline(lines, stream.line));
    ASSERT_TRUE(lines.peek() == EOF) << result.out;
    for (auto const& stream : streams) {
        auto const image = snapshotPicture(stream.line);
        ASSERT_TRUE(image) << stream.line.substr(0, 80);
        // Both pictures are 640 × 360 even though neither is shown in a view of that size. Each is
        // sampled at two opposite corners, 10 pixels in, within 8 of its user's colour.
        EXPECT_EQ(image->size().width, 640);
        EXPECT_EQ(image->size().height, 360);
        // Away from the label, within the JPEG's error.
        EXPECT_TRUE(testsupport::isColour(image->pixelAt(10, 10), stream.colour, 8));
        EXPECT_TRUE(testsupport::isColour(image->pixelAt(630, 350), stream.colour, 8));
    }
}

// Statistics come every 0.5 s, and reports with an empty localArray are skipped until one carries
// the local stream. sendBytes is 5 because the only custom command sent carries "hello", five
// bytes.
TEST_F(RoomsRun, StatisticsReportTheLocalUserAsThePeers)
{
    auto const app = writeRoomsApp(R"(
on('onEnterRoom', function () {
    vexa.page.callModule('trtc', 'startLocalPreview', { isFrontCamera: true });
    vexa.page.callModule('trtc', 'startLocalAudio', 2);
    vexa.page.callModule('trtc', 'sendCustomCmdMsg', { cmdID: 1, data: 'hello', reliable: true, ordered: true });
});
on('onStatistics', function (data) {
    if (data[0].localArray.length === 0)
        return;
    print('local', data[0].localArray);
    print('sent', data[0].sendBytes);
    vexa.host.exit(0);
});
enter();
)", R"({"rooms": {"statisticsEvery": 0.5}})");
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out,
        "local [{\"width\":640,\"height\":360,\"frameRate\":15,\"videoBitrate\":550,\"audioSampleRate\":48000,"
        "\"audioBitrate\":50,\"streamType\":0,\"audioCaptureState\":0}]\n"
        "sent 5\n");
}

// musicSeconds makes the piece 600 ms long, and a loopCount of 1e300 is far beyond any 64-bit
// integer. The page prints the fourth progress report, stops the piece and exits 0. An onComplete
// would exit 1 and fail the status check.
TEST_F(RoomsRun, AHugeLoopCountPlaysThePieceOnAndOn)
{
    auto const app = writeRoomsApp(R"(
var reports = 0;
on('onPlayProgress', function (data) {
    if (++reports < 4)
        return;
    print('progress', data);
    vexa.page.callModule('music', 'stopPlayMusic', 1);
    vexa.host.exit(0);
});
on('onComplete', function (data) { print('onComplete', data); vexa.host.exit(1); });
vexa.page.callModule('music', 'startPlayMusic', { id: 1, loopCount: 1e300 });
)", R"({"rooms": {"musicSeconds": 0.6}})");
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // Four reports of the 600 ms piece, which has looped by then, and no end.
    EXPECT_TRUE(std::regex_match(result.out, std::regex("progress \\[1,[0-9]+,600\\]\n"))) << result.out;
}

// The local view element is 30000 × 30000 points, yet the snapshot comes out at 640 × 360.
TEST_F(RoomsRun, ASnapshotOfAStreamInAHugeViewIsAtTheStreamsSize)
{
    auto const app = writeRoomsApp(R"(
vexa.page.createElement({ type: 'tx-local-view', ref: 'local', styles: { left: 0, top: 0, width: 30000, height: 30000 } });
on('onEnterRoom', function () {
    vexa.page.callModule('trtc', 'startLocalPreview', { isFrontCamera: true });
    vexa.page.callModule('trtc', 'snapshotVideo', {});
});
on('onSnapshotComplete', function (data) {
    console.log('snapshot ' + (data.length ? data[0].split('\r\n').join('') : 'none'));
    vexa.host.exit(0);
});
enter();
)");
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // The output must be the one snapshot line. Its trailing newline is stripped before the rest
    // is decoded.
    ASSERT_TRUE(result.out.ends_with("\n"));
    auto const image = snapshotPicture(result.out.substr(0, result.out.size() - 1));
    ASSERT_TRUE(image) << result.out.substr(0, 80);
    EXPECT_EQ(image->size().width, 640);
    EXPECT_EQ(image->size().height, 360);
}

// A peer entry with the key "wave" makes set-up fail with status 2, and stderr names the key. The
// empty stdout shows the page's console.log never ran.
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
