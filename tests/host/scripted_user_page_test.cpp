// The device's scripted user through the host, in both engines: each kind of target and wait,
// alerts' buttons, swipes, the permission prompts it answers, and the steps it cannot do, which
// end the run with status 3 naming the step.

#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/image/image_decoder.h"
#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Probes named by their label: each logs what a finger did to it, and the page says when it is
// ready for the user.
constexpr char kProbes[] = R"JS(
function probe(ref, styles, label, showPoint) {
    return vexa.page.createElement({ type: 'probe', ref: ref, styles: styles, attributes: { color: '#3366ff', label: label },
        events: {
            tap: function (event) { console.log(ref + ' tap' + (showPoint ? ' ' + event.detail : '')); },
            press: function () { console.log(ref + ' press'); },
            swipe: function (event) { console.log(ref + ' swipe ' + event.detail); }
        } });
}
)JS";

constexpr char kThreeItems[] = R"JS(
probe('third', { left: 20, top: 400, width: 100, height: 50 }, 'Item 3');
probe('first', { left: 20, top: 100, width: 100, height: 50 }, 'Item 1');
probe('second', { left: 200, top: 100, width: 100, height: 50 }, 'Item 2');
console.log('ready');
)JS";

constexpr char kPlayButton[] = R"JS(
probe('play', { left: 40, top: 100, width: 200, height: 120 }, 'Play', true);
console.log('ready');
)JS";

constexpr char kBigProbe[] = R"JS(
probe('pad', { left: 0, top: 200, width: 390, height: 400 }, 'Pad');
console.log('ready');
)JS";

// A list of 30 rows, 300 points high: rows past the seventh are scrolled in to be tapped.
constexpr char kList[] = R"JS(
vexa.page.createElement({ type: 'probe', ref: 'list', styles: { left: 0, top: 100, width: 390, height: 300 },
    attributes: { color: '#ffffff', label: 'List', rows: 30 },
    events: { row: function (event) { console.log('row ' + event.detail); } } });
console.log('ready');
)JS";

// Pages waiting for an answer give up after a while.
constexpr char kAlert[] = R"JS(
var unanswered = setTimeout(function () { console.log('no answer'); }, 30000);
vexa.bridge.exec('nativeUI', 'alert', [null, ['The note was saved.', vexa.bridge.callbackId(function () {
    clearTimeout(unanswered);
    console.log('closed');
}), 'Saved', 'Fine']]);
console.log('ready');
)JS";

constexpr char kPlainPage[] = R"JS(
console.log('ready');
)JS";

constexpr char kRecording[] = R"JS(
var unanswered = setTimeout(function () { console.log('no answer'); }, 30000);
vexa.bridge.exec('audio', 'RecorderExecMethod', ['record', ['take', vexa.bridge.callbackId(function (path) {
    clearTimeout(unanswered);
    console.log('recorded');
}, function (error) {
    clearTimeout(unanswered);
    console.log('refused: ' + error.message);
}), { format: 'wav' }]]);
setTimeout(function () { vexa.bridge.exec('audio', 'RecorderExecMethod', ['stop', ['take']]); }, 300);
console.log('ready');
)JS";

// The page watches the app's state while the user sends it to the background for a while.
constexpr char kWatchesBackground[] = R"JS(
var first = vexa.bridge.execSync('navigator', 'isBackground', []), away = false;
function watch() {
    var now = vexa.bridge.execSync('navigator', 'isBackground', []);
    if (now !== first && !away) {
        away = true;
        console.log('away');
    } else if (now === first && away) {
        console.log('back');
        return;
    }
    setTimeout(watch, 20);
}
watch();
console.log('ready');
)JS";

// The page watches the interface's orientation for three seconds while the user turns the phone.
constexpr char kWatchesOrientation[] = R"JS(
var first = vexa.bridge.execSync('navigator', 'getOrientation', []), looks = 0;
function watch() {
    var now = vexa.bridge.execSync('navigator', 'getOrientation', []);
    if (now !== first) {
        console.log('turned ' + now);
        return;
    }
    if (++looks === 150) {
        console.log('steady ' + now);
        return;
    }
    setTimeout(watch, 20);
}
watch();
console.log('ready');
)JS";

struct UserCase {
    char const* label;
    char const* page;
    // The manifest's device entry without "user".
    char const* device;
    char const* steps;
    int status;
    char const* out;
    // Part of stderr; when empty, stderr names no step.
    char const* err;
    // The manifest's settings.
    char const* settings = "{}";
};

// A page's console lines reach the host as messages, so what the user says next waits for them.
// The first wait is long: a loaded machine may take many seconds to start the page engine.
UserCase const kCases[] = {
    { "a text, tapped at its middle twice", kPlayButton, "{}", R"([{"timeout": 60, "until": {"printed": "ready"}, "tap": "Play", "taps": 2}])", 0,
        "ready\nplay tap 100,60\nplay tap 100,60\n", "" },
    { "a trailing star and an index, top to bottom then left to right", kThreeItems, "{}",
        R"([{"timeout": 60, "until": {"printed": "ready"}, "tap": "Item*", "index": 2}, {"tap": "Item*", "index": 3}, {"tap": "Item*"}])", 0,
        "ready\nsecond tap\nthird tap\nsecond tap\n", "" },
    { "a window point, a long press and a swipe", kBigProbe, "{}",
        R"([{"timeout": 60, "until": "Pad", "tap": [195, 400]}, {"longPress": "Pad", "seconds": 1},
            {"swipe": [300, 400, 100, 450], "seconds": 0.3}, {"until": {"printed": "pad swipe -200,50"}, "say": "done"}])",
        0, "ready\npad tap\npad press\npad swipe -200,50\ndone\n", "" },
    { "an alert's button, waited for by its controller, then gone", kAlert, "{}",
        R"([{"timeout": 60, "until": {"screen": "UIAlertController"}, "tap": "Fine"}, {"until": {"printed": "closed"}, "say": "heard"},
            {"until": {"gone": "Fine"}, "say": "no alert"}])",
        0, "ready\nclosed\nheard\nno alert\n", "" },
    { "a prompt the user answers", kRecording, R"({"permissions": {"microphone": {"ask": "user"}}})",
        R"([{"timeout": 60, "until": {"prompt": "microphone"}, "answer": "microphone", "with": "denied"}])", 0, "ready\nrefused: unauthorized\n", "" },
    { "a permission decided already shows no prompt", kRecording, R"({"permissions": {"microphone": "denied"}})",
        R"([{"timeout": 60, "until": {"printed": "refused: unauthorized"}, "say": "seen"}, {"answer": "microphone", "with": "authorized"}])", 3,
        "ready\nrefused: unauthorized\nseen\n", "vexa-shell: user step 2: no \"microphone\" prompt is shown" },
    { "the app sent to the background and back", kWatchesBackground, "{}",
        R"([{"timeout": 60, "until": {"printed": "ready"}, "background": 0.5}, {"until": {"printed": "back"}, "say": "seen"}])", 0,
        "ready\naway\nback\nseen\n", "" },
    { "a turn the app allows, which turns its interface", kWatchesOrientation, "{}",
        R"([{"timeout": 60, "until": {"printed": "ready"}, "rotate": "landscapeLeft"}, {"until": {"printed": "turned 90"}, "say": "seen"}])", 0,
        "ready\nturned 90\nseen\n", "", R"({"orientations": 30})" },
    { "a turn a portrait app refuses", kWatchesOrientation, "{}",
        R"([{"timeout": 60, "until": {"printed": "ready"}, "rotate": "landscapeLeft"}, {"until": {"printed": "steady 0"}, "say": "still"}])", 0,
        "ready\nsteady 0\nstill\n", "" },
    { "a tap on a web view", kPlainPage, "{}", R"([{"timeout": 60, "until": {"printed": "ready"}, "tap": [200, 500]}])", 3, "ready\n",
        "vexa-shell: user step 1: the tap at (200, 500) is on a web view" },
    { "cells of a list, scrolled in, then one it does not have", kList, "{}",
        R"([{"timeout": 60, "until": {"printed": "ready"}, "tap": {"item": 2}}, {"tap": {"item": 25, "at": [20, -4]}},
            {"until": {"printed": "row 0,25"}, "tap": {"item": 30}}])",
        3, "ready\nrow 0,2\nrow 0,25\n", "vexa-shell: user step 3: the shown list has no cell 30 in section 0" },
    { "a cell where no list shows", kPlayButton, "{}", R"([{"timeout": 60, "until": {"printed": "ready"}, "say": "seen"}, {"tap": {"item": 0}}])", 3,
        "ready\nseen\n", "vexa-shell: user step 2: no collection or table view is shown" },
    { "a text nothing shows", kPlayButton, "{}", R"([{"timeout": 60, "until": {"printed": "ready"}, "say": "seen"}, {"tap": "Stop"}])", 3, "ready\nseen\n",
        "vexa-shell: user step 2: no shown view has the text \"Stop\"" },
    { "a wait that times out", kPlayButton, "{}",
        R"([{"timeout": 60, "until": {"printed": "ready"}, "say": "loaded"}, {"after": 0.1, "until": "Pause", "timeout": 0.5, "say": "never"}])", 3,
        "ready\nloaded\n", "vexa-shell: user step 2: timed out after 0.5 s waiting for the text \"Pause\"" },
};

class ScriptedUserRun : public hosttest::HostRun, public ::testing::WithParamInterface<UserCase> {
protected:
    ScriptedUserRun() { shell = hosttest::kTestShellPath; }

    std::filesystem::path writeUserApp(UserCase const& row)
    {
        auto folder = writeApp(std::string(kProbes) + row.page, "host.user", "{}");
        auto& files = foundation::NSFileManager::defaultManager();
        std::string device = row.device;
        device.insert(device.size() - 1, std::string(device.size() > 2 ? ", " : "") + "\"user\": \"user.json\"");
        EXPECT_TRUE(files.writeFileAtomically(folder / "manifest.json",
            R"({"id": "host.user", "launch": "index.js", "components": {"probe": "HostTestProbe"},)"
            R"( "plugins": {"nativeUI": "TGNativeUI", "audio": "TGAudio", "navigator": "TGNavigator"}, "settings": )"
                + std::string(row.settings) + R"(, "device": )" + device + "}"));
        EXPECT_TRUE(files.writeFileAtomically(folder / "user.json", row.steps));
        return folder;
    }
};

TEST_P(ScriptedUserRun, DoesItsStepsOrEndsTheRunNamingTheOneItCannotDo)
{
    auto const& row = GetParam();
    auto const result = run(writeUserApp(row), { "--timeout", "60" });
    EXPECT_EQ(result.status, row.status) << result.out << result.err;
    EXPECT_EQ(result.out, row.out) << result.err;
    if (*row.err)
        EXPECT_THAT(result.err, HasSubstr(row.err));
    else
        EXPECT_THAT(result.err, Not(HasSubstr("user step")));
}

INSTANTIATE_TEST_SUITE_P(Steps, ScriptedUserRun, ::testing::ValuesIn(kCases), [](auto const& info) {
    std::string name = info.param.label;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
});

class UserSetUp : public hosttest::HostRun { };

// The user's file and folders are checked before anything runs; the options replace the
// manifest's, from the working directory.
TEST_F(UserSetUp, ABadStepOrAMissingFolderFailsTheSetUpNamingIt)
{
    auto app = writeApp("console.log('ran');", "host.setup", "{}");
    auto& files = foundation::NSFileManager::defaultManager();
    ASSERT_TRUE(files.writeFileAtomically(scratch / "bad.json", R"([{"say": "a"}, {"tap": "A", "swipe": [0, 0, 1, 1]}])"));
    auto const badStep = run(app, { "--user", (scratch / "bad.json").string() });
    EXPECT_EQ(badStep.status, 2);
    EXPECT_THAT(badStep.err, HasSubstr("user step 2: one action a step"));
    EXPECT_EQ(badStep.out, "");

    auto const noFolder = run(app, { "--photos", (scratch / "nowhere").string() });
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_THAT(noFolder.err, HasSubstr("photos"));
    EXPECT_THAT(noFolder.err, HasSubstr("nowhere"));

    ASSERT_TRUE(files.writeFileAtomically(app / "manifest.json", R"({"id": "host.setup", "launch": "index.js", "device": {"os": 30}})"));
    auto const badEntry = run(app);
    EXPECT_EQ(badEntry.status, 2);
    EXPECT_THAT(badEntry.err, HasSubstr("\"os\""));
}

}

namespace {

class CaptureExample : public hosttest::HostRun { };

// The example replays alone: its photos compressed, the turned one shown upright, the phone's
// albums and videos as the picker lists them, a code seen by its camera scanned by a scan view
// in the page, a barcode element and the barcode module, its barcode pictures scanned, the library's clip
// exported copied and compressed, its device's user answers the page's question, then turns a
// library photo once in the crop step and confirms its 3:2 frame.
TEST_F(CaptureExample, TheUserAnswersThePagesQuestion)
{
    auto const result = run(std::filesystem::path(VEXA_EXAMPLES_DIR) / "capture", { "--timeout", "180" });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // The saved files' URLs name the run's app folder, the exported ones its documents.
    auto out = std::regex_replace(result.out, std::regex("file://[^\n]*/www/"), "file://.../www/");
    out = std::regex_replace(out, std::regex("(file://)?/[^\n]*/doc/gallery_temp/"), "$1.../doc/gallery_temp/");
    // The page's own badge went into the library during the run: its name carries that time.
    out = std::regex_replace(out, std::regex("/[0-9]+-compressed-badge"), "/<saved>-compressed-badge");
    EXPECT_EQ(out, "Compressed landscape.jpg to 27336 bytes\n"
                   "Compressed portrait.jpg to 26870 bytes\n"
                   "turned.jpg shows NSSize: {240, 320}, orientation 3\n"
                   "orbit.gif: 12 frames, 0.96 s\n"
                   "Album Recents: 4 items\n"
                   "Video IMG_0008.MP4 lasts 0:12, slow motion\n"
                   "Video IMG_0007.MP4 lasts 0:01\n"
                   "Album Beach: 3 items\n"
                   "Saved photos/badge.png: file://.../www/photos/badge.png\n"
                   "Saved _www/clip.mp4: file://.../www/clip.mp4\n"
                   // Scanning with the camera.
                   "Camera scan: vexa:scan (format 0, UTF-8), snapshot _doc/camera-scan.png\n"
                   "The user sees the code scanned.\n"
                   "Element marked: vexa:scan (code 0, UTF-8)\n"
                   "Module scan of barcodes/abc.png: success abc (code 0)\n"
                   // End of scanning with the camera.
                   "Scanned barcodes/abc.png: abc (format 0, UTF-8)\n"
                   "Scanned barcodes/gb2312.png: 欢迎使用条码扫描，这是中文编码检测的测试文字 (format 0, GB2312)\n"
                   "Scanned barcodes/ean13.png: 5901234123457 (format 1, UTF-8)\n"
                   "Not scanned barcodes/nocode.png: 3 The specified barcode was not found\n"
                   "Exported IMG_0007.MP4 copied: file://.../doc/gallery_temp/IMG_0007_origin.mp4\n"
                   "Exported IMG_0007.MP4 compressed: .../doc/gallery_temp/IMG_0007_compressMedium.mp4\n"
                   "Asking: Take a photo of the sunset?\n"
                   "The user reads the question.\n"
                   "Answer: Take a photo\n"
                   "The user puts the phone away.\n"
                   "The user frames the sunset.\n"
                   "Cropped sunset.jpg to NSSize: {240, 160}\n"
                   "The user has the framed photo.\n"
                   // The camera: a photo framed in the crop step, then a video.
                   "The user points the camera at the sunset.\n"
                   "The user frames the photo.\n"
                   "Photo: _doc/camera/photo_0.jpg\n"
                   "The user films the sea.\n"
                   "The user puts the camera down.\n"
                   "Video: _doc/camera/video_1.mp4\n"
                   "The user has the photo and the film.\n"
                   "The user opens the photos.\n"
                   "Picked 3 photos: NSSize: {240, 320}, NSSize: {320, 240}, NSSize: {48, 32}\n"
                   "The user has the three photos.\n"
                   // The gallery's pick: three photos and a video, in pick order.
                   "The user opens the photos and videos.\n"
                   "Picked 4 files:\n"
                   "  <doc>/picked/1714557600-compressed-sea.jpg (2037 bytes)\n"
                   "  <doc>/picked/1714591800-compressed-sunset.jpg (2484 bytes)\n"
                   "  <doc>/picked/<saved>-compressed-badge.jpg (726 bytes)\n"
                   "  <doc>/picked/IMG_0007_origin.mp4 (3902 bytes)\n"
                   "The user has the four files.\n"
                   // The photo pager over the camera roll.
                   "The user looks through the camera roll.\n"
                   "The user has watched the clip.\n");
    // The camera's files: the crop at 300 x 200, the film as the camera folder's clip.
    auto const doc = scratch / "sandbox" / "com.vexa.capture" / "Library" / "Runtime" / "apps" / "com.vexa.capture" / "doc" / "camera";
    auto const photo = image::decodeFile(doc / "photo_0.jpg");
    ASSERT_TRUE(photo && photo->bitmap) << "no photo";
    EXPECT_EQ(photo->bitmap->width, 300);
    EXPECT_EQ(photo->bitmap->height, 200);
    EXPECT_EQ(std::filesystem::file_size(doc / "video_1.mp4"),
        std::filesystem::file_size(std::filesystem::path(VEXA_EXAMPLES_DIR) / "capture" / "device" / "camera" / "clip.mp4"));

    // The library's list at the end: the device's photos by their dates, then what the page saved.
    std::ifstream in(scratch / "sandbox" / "com.vexa.capture" / "Library" / "Device" / "Photos" / "assets.json");
    auto const list = foundation::parseJson(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(list) << "no assets.json";
    struct Expected {
        char const* filename;
        int type;
        int width, height;
        char const* file;
    };
    std::vector<Expected> const expected {
        { "sea.jpg", 1, 240, 320, nullptr },
        { "sunset.jpg", 1, 320, 240, nullptr },
        { "IMG_0007.MP4", 2, 160, 120, nullptr },
        { "IMG_0008.MP4", 2, 160, 120, nullptr },
        { "badge.png", 1, 48, 32, "Library/Device/Photos/IMG_0001.png" },
        { "clip.mp4", 2, 160, 120, "Library/Device/Photos/IMG_0002.mp4" },
    };
    ASSERT_EQ(list->asArray().size(), expected.size()) << foundation::writeJson(*list);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto const& asset = (*list)[i];
        auto const& e = expected[i];
        EXPECT_EQ(asset["filename"].asString(), e.filename) << i;
        EXPECT_EQ(asset["type"].asInt(), e.type) << e.filename;
        EXPECT_EQ(asset["width"].asInt(), e.width) << e.filename;
        EXPECT_EQ(asset["height"].asInt(), e.height) << e.filename;
        if (e.file)
            EXPECT_EQ(asset["file"].asString(), e.file) << e.filename;
    }
    EXPECT_EQ((*list)[0]["created"].asString(), "2024-05-01T10:00:00Z");

    // The picker's screens, taken by the user's steps: first the tip under the dark bar, then the
    // album list, its rows dark, Beach's cover its blue photo, white below the rows.
    auto const tip = uikit::UIImage::imageWithContentsOfFile((scratch / "capture-picker-tip.png").string());
    ASSERT_TRUE(tip) << "no tip screenshot";
    hosttest::expectPixels(*tip, { { 100, 60, 0x222222FFu }, { 100, 150, 0x222222FFu }, { 100, 1000, 0xFFFFFFFFu } });
    auto pixelsIn = [](uikit::UIImage const& image, int left, int top, int right, int bottom, auto&& counts) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                n += counts(image.pixelAt(x, y));
        }
        return n;
    };
    auto const dark = [](std::uint32_t rgba) { return (rgba >> 24) < 0x60 && ((rgba >> 8) & 0xFF) < 0x60; };
    auto const blue = [](std::uint32_t rgba) { return (rgba >> 24) < 0x40 && ((rgba >> 8) & 0xFF) > 0xC0; };
    EXPECT_GT(pixelsIn(*tip, 100, 380, 1070, 510, dark), 1000) << "the tip's lines";
    EXPECT_GT(pixelsIn(*tip, 450, 560, 720, 650, blue), 300) << "the settings button";
    auto const albums = uikit::UIImage::imageWithContentsOfFile((scratch / "capture-picker-albums.png").string());
    ASSERT_TRUE(albums) << "no album list screenshot";
    // Under the notch's 44-point status bar.
    hosttest::expectPixels(*albums, { { 100, 60, 0x222222FFu }, { 600, 372, 0x292929FFu }, { 600, 572, 0x292929FFu },
                                        { 75, 582, 0x0000FEFFu }, { 600, 900, 0xFFFFFFFFu } });
    EXPECT_EQ(pixelsIn(*albums, 0, 692, 1170, 2532, dark), 0) << "nothing drawn below the rows";

    // The photo grid: three picks numbered on green marks, the green done button; then the open
    // drop-down over the dimmed page, its two rows on the list's grey. The grid picks photos only,
    // so Beach's cover there is its newest photo, the sunset, not its video's blue picture.
    auto const green = [](std::uint32_t rgba) { return (rgba >> 24) < 0x60 && ((rgba >> 16) & 0xFF) > 0x90 && ((rgba >> 8) & 0xFF) < 0x80; };
    auto const grid = uikit::UIImage::imageWithContentsOfFile((scratch / "capture-grid.png").string());
    ASSERT_TRUE(grid) << "no grid screenshot";
    for (int mark = 0; mark < 3; ++mark)
        EXPECT_GT(pixelsIn(*grid, 180 + mark * 298, 282, 270 + mark * 298, 372, green), 500) << "selection mark " << mark + 1;
    EXPECT_GT(pixelsIn(*grid, 890, 2300, 1130, 2400, green), 5000) << "Done(3)";
    auto const menu = uikit::UIImage::imageWithContentsOfFile((scratch / "capture-grid-albums.png").string());
    ASSERT_TRUE(menu) << "no drop-down screenshot";
    hosttest::expectPixels(*menu, { { 600, 1000, 0x292929FFu }, { 75, 492, 0xF83C3BFFu } });

    // The gallery's pick: marks 1 to 3 on the two photos of the first row and the first of the
    // second, 4 on the clip; then the drop-down.
    auto const picked = uikit::UIImage::imageWithContentsOfFile((scratch / "capture-pick.png").string());
    ASSERT_TRUE(picked) << "no pick screenshot";
    for (auto const& [x, y] : std::vector<std::pair<int, int>> { { 180, 282 }, { 478, 282 }, { 776, 282 }, { 180, 572 } })
        EXPECT_GT(pixelsIn(*picked, x, y, x + 90, y + 90, green), 500) << "selection mark at " << x << ", " << y;
    EXPECT_EQ(pixelsIn(*picked, 1074, 282, 1164, 372, green), 0) << "the slow-motion video is not picked";
    EXPECT_GT(pixelsIn(*picked, 890, 2300, 1130, 2400, green), 5000) << "Done(4)";
    auto const pickMenu = uikit::UIImage::imageWithContentsOfFile((scratch / "capture-pick-albums.png").string());
    ASSERT_TRUE(pickMenu) << "no pick drop-down screenshot";
    hosttest::expectPixels(*pickMenu, { { 600, 1000, 0x292929FFu }, { 75, 492, 0x0000FEFFu } });

    // The pager: the cloud photo (blue) between its bars, the green done button; the next photo
    // (warm) zoomed past the page's height under the bars; the clip playing without them, its
    // colour bars across the page on black.
    auto const bar = [](std::uint32_t rgba) { return rgba == 0x1B1B1BFFu || rgba == 0x1C1C1CFFu; };
    auto const warm = [](std::uint32_t rgba) { return (rgba >> 24) > 0xC0 && ((rgba >> 8) & 0xFF) < 0x90; };
    auto const black = [](std::uint32_t rgba) { return rgba == 0x000000FFu; };
    auto const pager = uikit::UIImage::imageWithContentsOfFile((scratch / "capture-pager.png").string());
    ASSERT_TRUE(pager) << "no pager screenshot";
    EXPECT_GT(pixelsIn(*pager, 0, 0, 1170, 200, bar), 150000) << "the top bar";
    EXPECT_GT(pixelsIn(*pager, 0, 600, 1170, 1900, blue), 1000000) << "the cloud photo";
    EXPECT_GT(pixelsIn(*pager, 940, 2300, 1130, 2400, green), 10000) << "Done";
    auto const zoomed = uikit::UIImage::imageWithContentsOfFile((scratch / "capture-pager-zoomed.png").string());
    ASSERT_TRUE(zoomed) << "no zoomed screenshot";
    EXPECT_GT(pixelsIn(*zoomed, 0, 300, 1170, 2200, warm), 1800000) << "the photo fills the page's width and more";
    EXPECT_GT(pixelsIn(*zoomed, 0, 0, 1170, 150, bar), 100000) << "the bars stay";
    auto const video = uikit::UIImage::imageWithContentsOfFile((scratch / "capture-pager-video.png").string());
    ASSERT_TRUE(video) << "no video screenshot";
    EXPECT_EQ(pixelsIn(*video, 0, 0, 1170, 200, black), 1170 * 200) << "the bars are hidden";
    EXPECT_EQ(pixelsIn(*video, 0, 2332, 1170, 2532, black), 1170 * 200);
    EXPECT_GT(pixelsIn(*video, 0, 900, 1170, 1600, blue), 50000) << "the clip's blue bar";
}

}
