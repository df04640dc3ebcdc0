// What a page reaches of drawn views and bitmaps: a view drawn over it (in the screenshot), a
// bitmap loaded from Base64 and saved into its documents, read back as a data URL, and a save
// into its own www folder refused; a view in the page's window with items far larger than
// anything can show, captured through a clip as large and in the screenshot.

#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using hosttest::HostRun;

namespace {

constexpr char kNativeObjPlugins[] = R"({"NativeObj": "TGNativeObj"})";

// A 2 x 2 PNG, all red.
constexpr char kNativeObjPage[] = R"(
function obj(action, args) { vexa.bridge.exec('NativeObj', action, args); }
var red = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR42mP4z8DwH4QZYAwAR8oH+Rq28akAAAAASUVORK5CYII=';
obj('View', ['card', 'card-1', { left: 0, top: 0, width: 100, height: 100 }, [
    { tag: 'RECT', position: { left: 0, top: 0, width: 100, height: 100 }, color: '#00FF00' },
    { tag: 'font', text: 'Hi', position: { left: 0, top: 0, width: 100, height: 50 } }
]]);
obj('show', [null, 'card-1']);
obj('Bitmap', ['pic', 'picture']);
obj('loadBase64Data', ['pic', red, vexa.bridge.callbackId(function (code) {
    // Actions run in the order they were asked for; a synchronous one at once.
    console.log('view ' + JSON.stringify(vexa.bridge.execSync('NativeObj', 'getViewById', ['card']).uuid));
    console.log('loaded ' + code);
    obj('save', ['pic', '_www/pic.png', {}, vexa.bridge.callbackId(function () {}, function (e) {
        console.log('www refused ' + e.code);
        obj('save', ['pic', '_doc/pic.png', { format: 'png' }, vexa.bridge.callbackId(function (meta) {
            console.log('saved ' + meta.w + 'x' + meta.h + ' ' + (meta.path.indexOf('file://') === 0));
            var text = vexa.bridge.execSync('NativeObj', 'toBase64Data', ['PIC']);
            console.log('read ' + text.substring(0, 23));
            vexa.host.exit(0);
        })]);
    })]);
})]);
)";

TEST_F(HostRun, APageDrawsAViewSavesABitmapAndReadsItBack)
{
    auto const shot = scratch / "shot.png";
    auto const result = run(writeApp(kNativeObjPage, "host.nativeobj", kNativeObjPlugins), { "--screenshot", shot.string() });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
        "view \"card-1\"\n"
        "loaded 0\n"
        "www refused -1\n"
        "saved 2x2 true\n"
        "read data:image/jpeg;base64,\n");
    auto const saved = uikit::UIImage::imageWithContentsOfFile((documentsOf("host.nativeobj") / "pic.png").string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelAt(1, 1), 0xFF0000FFu);

    auto image = uikit::UIImage::imageWithContentsOfFile(shot.string());
    ASSERT_TRUE(image);
    // The green card in the top-left corner, below the text.
    EXPECT_EQ(image->pixelAt(image->scale() * 80, image->scale() * 80) & 0xFFFFFF00u, 0x00FF0000u);
}

constexpr char kHugeItemsPage[] = R"(
function obj(action, args) { vexa.bridge.exec('NativeObj', action, args); }
function ui(action, P) { vexa.bridge.exec('UI', 'execMethod', ['UI', action, P]); }
var page = vexa.bridge.execSync('UI', 'syncExecMethod', ['UI', 'getLaunchWebview', []]).uuid;
// Red all over the view, a circle too large to reach it, a green band at the bottom.
obj('View', ['huge', 'huge-1', { left: 0, top: 0, width: 200, height: 200 }, [
    { tag: 'rect', position: { left: 0, top: 0, width: 3e38, height: 3e38 }, color: '#FF0000' },
    { tag: 'rect', position: { left: 0, top: 0, width: 3e38, height: 3e38 }, rectStyles: { radius: 3e38, color: '#0000FF' } },
    { tag: 'rect', position: { left: 0, top: 150, width: 200, height: 50 }, color: '#00FF00' }
]]);
ui('appendNativeView', [page, ['NativeObj', 'huge-1']]);
obj('Bitmap', ['shot', 'shot']);
// A clip reaching as far past the page takes all of it.
var vast = { left: -3e38, top: -3e38, width: 6e38, height: 6e38 };
obj('captureWebview', ['shot', page, vexa.bridge.callbackId(function (code) {
    console.log('captured ' + code);
    obj('save', ['shot', '_doc/shot.png', { format: 'png' }, vexa.bridge.callbackId(function () {
        vexa.host.exit(0);
    })]);
}), { clip: vast }]);
)";

TEST_F(HostRun, ItemsFarLargerThanTheScreenDrawTheirVisiblePart)
{
    auto const shot = scratch / "shot.png";
    // Drawing that never ends meets the limit instead of holding the test.
    auto const result = run(writeApp(kHugeItemsPage, "host.nativeobj.huge", R"({"NativeObj": "TGNativeObj", "UI": "TGUI"})"),
        { "--timeout", "60", "--screenshot", shot.string() });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "captured 0\n");

    // Below the status bar, whatever its height, the view is red. The file's name tells the
    // capture's scale.
    auto const captured = uikit::UIImage::imageWithContentsOfFile((documentsOf("host.nativeobj.huge") / "shot@3x.png").string());
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->pixelAt(300, 300), 0xFF0000FFu);

    auto const image = uikit::UIImage::imageWithContentsOfFile(shot.string());
    ASSERT_TRUE(image);
    // Points times the screen's scale of 3.
    EXPECT_EQ(image->pixelAt(300, 150), 0xFF0000FFu);
    EXPECT_EQ(image->pixelAt(300, 525), 0x00FF00FFu);
    EXPECT_EQ(image->pixelAt(750, 150), 0xFFFFFFFFu);
}

}
