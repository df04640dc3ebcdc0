// The camera plugin through pages and the simulated device's camera: the device's user shoots,
// crops, cancels and films, and the page prints every answer it hears, in both engines.

#include "platform/foundation/file_manager.h"
#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"
#include "tests/support/test_barcodes.h"
#include "tests/support/test_clips.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Pages print each answer once; one that never comes shows as "no answer".
constexpr char kShots[] = R"JS(
var waiting = 0, unanswered = setTimeout(function () { console.log('no answer'); }, 60000);
function heard() {
    if (--waiting === 0)
        clearTimeout(unanswered);
}
function camera(action, name, options) {
    ++waiting;
    vexa.bridge.exec('camera', action, [vexa.bridge.callbackId(function (path) {
        console.log(name + ': ' + path);
        heard();
    }, function (error) {
        console.log(name + ' refused: ' + error.message);
        heard();
    }), options]);
}
)JS";

class CameraPage : public hosttest::HostRun {
protected:
    // An app whose camera folder holds the files, with the device's user doing the steps.
    std::filesystem::path writeCameraApp(std::string const& script, std::string const& steps,
        std::vector<std::pair<std::string, std::string>> const& cameraFiles, std::string const& device = "")
    {
        auto folder = writeApp(std::string(kShots) + script, "host.camera", "{}");
        auto& files = foundation::NSFileManager::defaultManager();
        EXPECT_TRUE(files.createDirectoryAtPath(folder / "camera", true));
        for (auto const& [name, bytes] : cameraFiles) {
            EXPECT_TRUE(files.createDirectoryAtPath((folder / "camera" / name).parent_path(), true));
            EXPECT_TRUE(files.writeFileAtomically(folder / "camera" / name, bytes));
        }
        EXPECT_TRUE(files.writeFileAtomically(folder / "manifest.json",
            R"({"id": "host.camera", "launch": "index.js", "plugins": {"camera": "TGCamera"}, "device": {)"
            R"("permissions": {"camera": "authorized", "microphone": "authorized"}, "camera": "camera", "user": "user.json")"
                + device + "}}"));
        EXPECT_TRUE(files.writeFileAtomically(folder / "user.json", steps));
        return folder;
    }
};

// A second crop call while the first one's crop editor is up is busy and leaves the first whole:
// the user cancels the crop, shoots again, and the photo is the first call's.
TEST_F(CameraPage, ASecondCropCallIsBusyAndTheCancelledFirstIsAnsweredOnce)
{
    auto const app = writeCameraApp(R"JS(
camera('captureImage', 'first', { crop: { width: 300, height: 200 }, filename: '_doc/first.jpg' });
setTimeout(function () { camera('captureImage', 'second', { crop: { width: 300, height: 200 }, filename: '_doc/second.jpg' }); }, 1500);
)JS",
        R"([{"until": "Take Picture", "timeout": 60, "tap": "Take Picture"},
            {"until": {"printed": "second refused: device busy"}, "timeout": 30, "after": 0.3, "tap": "Cancel"},
            {"until": "Take Picture", "timeout": 30, "after": 0.5, "tap": "Take Picture"},
            {"until": "Rotate", "timeout": 30, "after": 0.5, "tap": "Done"},
            {"until": {"printed": "first: _doc/first.jpg"}, "timeout": 30, "after": 1.5, "say": "done"}])",
        { { "still.jpg", testpictures::jpegOf(testpictures::quadrants(640, 480), 90) } });
    auto const result = run(app, { "--timeout", "120" });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "second refused: device busy\nfirst: _doc/first.jpg\ndone\n") << result.err;
    EXPECT_TRUE(std::filesystem::exists(documentsOf("host.camera") / "first.jpg"));
    EXPECT_FALSE(std::filesystem::exists(documentsOf("host.camera") / "second.jpg"));
}

// A camera with no video to play offers no video mode: a film asked of it answers "no support",
// with an empty camera folder and with no camera folder at all.
TEST_F(CameraPage, AFilmOfACameraThatCannotRecordIsNoSupport)
{
    for (bool const cameraEntry : { true, false }) {
        SCOPED_TRACE(cameraEntry ? "a camera folder of stills" : "no camera entry");
        auto app = writeCameraApp("camera('startVideoCapture', 'film', { filename: '_doc/film.mp4' });", "[]",
            { { "still.jpg", testpictures::jpegOf(testpictures::quadrants(64, 48), 90) } });
        if (!cameraEntry) {
            auto& files = foundation::NSFileManager::defaultManager();
            EXPECT_TRUE(files.writeFileAtomically(app / "manifest.json",
                R"({"id": "host.camera", "launch": "index.js", "plugins": {"camera": "TGCamera"}, "device": {)"
                R"("permissions": {"camera": "authorized", "microphone": "authorized"}}})"));
        }
        auto const result = run(app, { "--timeout", "60" });
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "film refused: no support\n") << result.err;
    }
}

// A film whose container gives no length, recorded with a maximum duration of 1e13 seconds (and
// one past what a double holds): answered with the whole film, under the sanitizers too.
TEST_F(CameraPage, AHugeMaximumDurationOnAFilmOfUnknownLengthIsAnswered)
{
    auto const bare = scratch / "bare.mp4";
    testsupport::writeClip(bare, { .width = 64, .height = 48, .frameRate = 10, .frames = 20, .audio = false, .container = "h264" });
    std::ifstream in(bare, std::ios::binary);
    std::string const film { std::istreambuf_iterator<char>(in), {} };
    for (std::string const duration : { "1e13", "'1e999'" }) {
        SCOPED_TRACE(duration);
        auto const app = writeCameraApp("camera('startVideoCapture', 'film', { filename: '_doc/film.mp4', videoCompress: false, videoMaximumDuration: "
                + duration + " });",
            R"([{"until": "Record", "timeout": 60, "after": 0.3, "tap": "Record"}, {"after": 1, "tap": "Stop"},
                {"until": {"printed": "film: _doc/film.mp4"}, "timeout": 30, "say": "done"}])",
            { { "clip.mp4", film } });
        auto const result = run(app, { "--timeout", "90" });
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "film: _doc/film.mp4\ndone\n") << result.err;
        EXPECT_EQ(testsupport::probeClip(documentsOf("host.camera") / "film.mp4").frames, 20);
        std::filesystem::remove_all(scratch / "sandbox");
    }
}

// Each camera sees its own folder: "index" "2" the front one's picture, 1 and none the back
// one's. Stills are scaled to their longest side of 1280, so a portrait picture shows which.
TEST_F(CameraPage, TheFrontAndTheBackCameraSeeTheirOwnFolders)
{
    auto const app = writeCameraApp(R"JS(
camera('captureImage', 'front', { index: '2', filename: '_doc/front.jpg' });
)JS",
        R"([{"until": "Take Picture", "timeout": 60, "after": 0.3, "tap": "Take Picture"},
            {"until": {"printed": "front: _doc/front.jpg"}, "timeout": 30, "say": "next"}])",
        { { "back/a.jpg", testpictures::jpegOf(testpictures::quadrants(400, 300), 90) },
            { "front/a.jpg", testpictures::jpegOf(testpictures::quadrants(300, 400), 90) },
            { "own.jpg", testpictures::jpegOf(testpictures::quadrants(500, 500), 90) } });
    auto const result = run(app, { "--timeout", "60" });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "front: _doc/front.jpg\nnext\n") << result.err;
    auto const front = uikit::UIImage::imageWithContentsOfFile((documentsOf("host.camera") / "front.jpg").string());
    ASSERT_TRUE(front);
    EXPECT_EQ(front->size(), (CGSize { 960, 1280 }));

    auto& files = foundation::NSFileManager::defaultManager();
    for (std::string const index : { "1", "''" }) {
        SCOPED_TRACE(index);
        std::filesystem::remove_all(scratch / "sandbox");
        ASSERT_TRUE(files.writeFileAtomically(app / "www" / "index.js",
            std::string(kShots) + "camera('captureImage', 'back', { index: " + index + ", filename: '_doc/back.jpg' });"));
        ASSERT_TRUE(files.writeFileAtomically(app / "user.json", R"([{"until": "Take Picture", "timeout": 60, "after": 0.3, "tap": "Take Picture"},
            {"until": {"printed": "back: _doc/back.jpg"}, "timeout": 30, "say": "next"}])"));
        auto const again = run(app, { "--timeout", "60" });
        EXPECT_EQ(again.out, "back: _doc/back.jpg\nnext\n") << again.err;
        auto const back = uikit::UIImage::imageWithContentsOfFile((documentsOf("host.camera") / "back.jpg").string());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->size(), (CGSize { 1280, 960 }));
    }
}

// A camera folder holding only a film is played frame by frame: a scan view finds the code that
// shows in its second second, on grey before.
TEST_F(CameraPage, AFilmInTheCameraFolderIsScannedByItsFrames)
{
    auto const code = testbarcodes::qrPicture({ { testbarcodes::bytesOf("vexa:film"), std::nullopt } }, 8);
    int const side = (std::max(code.width, code.height) + 1) / 2 * 2;
    auto const film = scratch / "code.mp4";
    testsupport::writeClip(film, { .width = side, .height = side, .frameRate = 10, .frames = 20, .audio = false,
                                     .luma = [&](int frame, int x, int y) -> std::uint8_t {
                                         if (frame < 10 || x >= code.width || y >= code.height)
                                             return frame < 10 ? 128 : 255;
                                         return code.pixels[(std::size_t(y) * code.width + x) * 4];
                                     } });
    std::ifstream in(film, std::ios::binary);
    std::string const bytes { std::istreambuf_iterator<char>(in), {} };
    auto const app = writeCameraApp(R"JS(
++waiting;
vexa.bridge.exec('barcode', 'Barcode', ['film', vexa.bridge.callbackId(function (hit) {
    console.log('scanned: ' + hit.message);
    vexa.bridge.exec('barcode', 'close', ['film']);
    heard();
}, function (error) {
    console.log('not scanned: ' + error.code);
    heard();
}), 'scanner', [0, 120, 390, 520], [0], {}, false]);
vexa.bridge.exec('barcode', 'start', ['film', {}]);
)JS",
        "[]", { { "code.mp4", bytes } });
    auto& files = foundation::NSFileManager::defaultManager();
    ASSERT_TRUE(files.writeFileAtomically(app / "manifest.json",
        R"({"id": "host.camera", "launch": "index.js", "plugins": {"camera": "TGCamera", "barcode": "TGBarcode"}, "device": {)"
        R"("permissions": {"camera": "authorized", "microphone": "authorized"}, "camera": "camera"}})"));
    auto const result = run(app, { "--timeout", "90" });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "scanned: vexa:film\n") << result.err;
}

}
