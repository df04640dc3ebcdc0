// A page opens a second window, hears it load, asks about it, runs script in it, and hears it
// close when that window's own page closes it; a page gives its window a title bar, and draws
// into a sub-view of its window through the window.

#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"
#include "tests/support/pixel_probes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using hosttest::HostRun;

namespace {

using hosttest::kWindowCalls;
using hosttest::kWindowsPlugins;

constexpr char kOpenerPage[] = R"(
var events = vexa.bridge.callbackId(function (e) {
    console.log('event ' + e.evt);
    if (e.evt === 'loaded') {
        console.log('self ' + query('getSelfWindow', ['second']));
        var all = query('enumWindow', []);
        console.log('windows ' + all.length + ' ' + all[1].uuid + ' ' + all[1].id + ' ' + all[1].extras.tag);
        ui('evalJS', ['second', ["console.log('second says ' + greeting); " +
            "vexa.bridge.exec('UI', 'execMethod', ['UI', 'close', ['second', ['none', 0]]]);"]]);
    }
    if (e.evt === 'close') {
        console.log('windows left ' + query('enumWindow', []).length);
        vexa.host.exit(0);
    }
});
ui('NWindow', ['second', ['second.js', {}, events, null, { tag: 'demo', id: 'dropped' }]]);
ui('addEventListener', ['second', ['loaded']]);
ui('addEventListener', ['second', ['close']]);
ui('show', ['second', ['none', 0]]);
)";

constexpr char kSecondPage[] = "var greeting = 'hi';\nconsole.log('second page is up');\n";

TEST_F(HostRun, APageOpensHearsQueriesAndClosesASecondWindow)
{
    auto const app = writeApp(std::string(kWindowCalls) + kOpenerPage, "host.windows", kWindowsPlugins);
    std::ofstream(app / "www" / "second.js") << kSecondPage;
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out,
        "second page is up\n"
        "event loaded\n"
        "self {'uuid':'second', 'id':'(null)'}\n"
        "windows 2 second null demo\n"
        "second says hi\n"
        "event close\n"
        "windows left 1\n");
}

constexpr char kOutsidePage[] = R"(
var events = vexa.bridge.callbackId(function (e) {
    console.log('event ' + e.evt);
    vexa.host.exit(0);
});
ui('addEventListener', ['escape', ['failed']]);
ui('addEventListener', ['escape', ['loaded']]);
ui('NWindow', ['escape', ['../../../outside.js', {}, events]]);
)";

TEST_F(HostRun, AWindowPageOutsideTheAppFailsToLoad)
{
    auto const app = writeApp(std::string(kWindowCalls) + kOutsidePage, "host.windows.outside", kWindowsPlugins);
    std::ofstream(app.parent_path() / "outside.js") << "console.log('escaped');\n";
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "event failed\n");
}

constexpr char kTitleBarPage[] = R"(
function ui(action, P) { vexa.bridge.exec('UI', 'execMethod', ['UI', action, P]); }
var self = 'host.windows.bar';
ui('setOption', [self, [{ titleNView: { titleText: 'Notes', backgroundColor: '#FFCC00',
    buttons: [{ text: 'Back', float: 'left' }, { text: 'Cart' }] } }]]);
ui('setTitleNViewButtonStyle', [self, [{ index: 1, color: '#007AFF' }]]);
ui('setTitleNViewButtonBadge', [self, [{ index: 1, text: '3' }]]);
ui('showTitleNViewButtonRedDot', [self, [{ index: 0 }]]);
setTimeout(function () { vexa.host.exit(0); }, 0);
)";

TEST_F(HostRun, APageGivesItsWindowATitleBarWithABadgeARedDotAndAButtonStyle)
{
    auto const file = scratch / "bar.png";
    auto const result = run(writeApp(kTitleBarPage, "host.windows.bar", kWindowsPlugins), { "--screenshot", file.string() });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    auto shot = uikit::UIImage::imageWithContentsOfFile(file.string());
    ASSERT_TRUE(shot);
    // In pixels, at the screen's scale of 3: the bar is 132 high.
    EXPECT_TRUE(testsupport::isColour(shot->pixelAt(600, 10), 0xFFCC00FFu)) << std::hex << shot->pixelAt(600, 10);
    EXPECT_FALSE(testsupport::isColour(shot->pixelAt(600, 140), 0xFFCC00FFu)) << "the page below it";
    EXPECT_GT(testsupport::pixelsIn(*shot, { 420, 0, 750, 132 }, testsupport::isDarkInk), 300) << "Notes";
    EXPECT_GT(testsupport::pixelsIn(*shot, { 0, 0, 300, 132 }, testsupport::isDarkInk), 300) << "Back";
    EXPECT_GT(testsupport::pixelsIn(*shot, { 0, 0, 300, 132 }, testsupport::isRedInk), 150) << "its red dot";
    EXPECT_GT(testsupport::pixelsIn(*shot, { 900, 0, 1170, 132 }, testsupport::isBlueInk), 300) << "Cart in the colour its style action gave";
    EXPECT_GT(testsupport::pixelsIn(*shot, { 900, 0, 1170, 132 }, testsupport::isRedInk), 400) << "its badge";
}

// Two ids with lone surrogates would reach the plugin as one text: neither names a window. An id
// outside the Basic Plane does.
constexpr char kLoneSurrogatePage[] = R"(
function ui(action, P) { vexa.bridge.exec('UI', 'execMethod', ['UI', action, P]); }
function query(action, P) { return vexa.bridge.execSync('UI', 'syncExecMethod', ['UI', action, P]); }
var grinning = 's\ud83d\ude00';
var events = vexa.bridge.callbackId(function (e) {
    if (e.evt !== 'loaded')
        return;
    var ids = query('enumWindow', []).map(function (w) { return w.uuid; });
    console.log('windows ' + ids.length + ' ' + (ids[1] === grinning));
    vexa.host.exit(0);
});
ui('NWindow', ['w\ud800', ['second.js', {}]]);
ui('NWindow', ['w\udc00', ['second.js', {}]]);
ui('NWindow', [grinning, ['second.js', {}, events]]);
ui('addEventListener', [grinning, ['loaded']]);
)";

TEST_F(HostRun, WindowIdsWithLoneSurrogatesNameNoWindow)
{
    auto const app = writeApp(kLoneSurrogatePage, "host.windows.lone", kWindowsPlugins);
    std::ofstream(app / "www" / "second.js") << "var up = true;\n";
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "windows 2 true\n");
}

constexpr char kSubViewPage[] = R"(
function obj(action, args) { vexa.bridge.exec('NativeObj', action, args); }
function ui(action, P) { vexa.bridge.exec('UI', 'execMethod', ['UI', action, P]); }
var self = 'host.windows.sub';
// A 2 x 2 PNG, all red.
var red = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR42mP4z8DwH4QZYAwAR8oH+Rq28akAAAAASUVORK5CYII=';
obj('crateSubNViews', [{ id: 'card', styles: { left: 20, top: 100, width: 200, height: 120 } }]);
obj('Bitmap', ['pic', 'picture']);
obj('loadBase64Data', ['pic', red, vexa.bridge.callbackId(function () {
    ui('updateSubNViews', [self, [[{ id: 'nobody', tags: [{ tag: 'rect', color: '#0000FF' }] }, { id: 'card', styles: { left: 20, top: 150, width: 200, height: 120 }, tags: [
        { tag: 'rect', position: { left: 0, top: 0, width: 200, height: 120 }, color: '#00FF00' },
        { tag: 'font', text: 'Drawn', position: { left: 0, top: 0, width: 120, height: 60 }, textStyles: { size: 32, weight: 'bold' } },
        { tag: 'img', src: { __id__: 'pic' }, position: { left: 150, top: 70, width: 40, height: 40 } }
    ] }]]]);
    setTimeout(function () { vexa.host.exit(0); }, 0);
})]);
)";

TEST_F(HostRun, APageDrawsIntoASubViewOfItsWindowThroughTheWindow)
{
    auto const file = scratch / "sub.png";
    auto const result = run(writeApp(kSubViewPage, "host.windows.sub", R"({"NativeObj": "TGNativeObj", "UI": "TGUI"})"),
        { "--screenshot", file.string() });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    auto shot = uikit::UIImage::imageWithContentsOfFile(file.string());
    ASSERT_TRUE(shot);
    // In points, at the screen's scale of 3: the view moved down to 150 and holds its items.
    testsupport::PointPicture const sub(*shot, 3);
    EXPECT_TRUE(testsupport::isColour(sub.at(100, 120), 0xFFFFFFFFu)) << "the page where the view was: " << std::hex << sub.at(100, 120);
    EXPECT_TRUE(testsupport::isColour(sub.at(212, 265), 0x00FF00FFu)) << std::hex << sub.at(212, 265);
    EXPECT_TRUE(testsupport::isColour(sub.at(25, 265), 0x00FF00FFu)) << "the view's own left edge";
    EXPECT_GT(sub.count(20, 150, 140, 210, testsupport::isDarkInk), 300) << "Drawn";
    EXPECT_TRUE(testsupport::isColour(sub.at(190, 240), 0xFF0000FFu)) << "the bitmap: " << std::hex << sub.at(190, 240);
    EXPECT_EQ(sub.count(0, 0, 390, 844, [](std::uint32_t p) { return testsupport::isColour(p, 0x0000FFFFu); }), 0)
        << "nothing for an id the window does not keep";
}

// A dozen windows opened at once, each with a "loading" listener added in the turn that opened
// it, round after round: every listener hears its window's first load, once. A round's windows
// are closed, and their "close" heard, before the next round opens its own, so no more than a
// dozen are open at a time. A round that hears nothing for long names what it missed and ends
// the run: a guard against a hang, not a measure of speed. Four rounds: the page engine's own
// allocator fails now and then after some hundreds of views in one web process, and a page
// whose process died can report nothing.
constexpr char kLoadingRoundsPage[] = R"(
function query(action, P) { return vexa.bridge.execSync('UI', 'syncExecMethod', ['UI', action, P]); }
var rounds = 0, leftOpen = 0;
function round() {
    var loading = {}, closed = {}, ids = [], toLoad = 12, toClose = 12;
    if (query('enumWindow', []).length !== 1)
        ++leftOpen;
    function missing(heard) { return ids.filter(function (id) { return !heard[id]; }).join(' '); }
    var guard = setTimeout(function () {
        console.log('round ' + rounds + ' heard no loading from [' + missing(loading) + '], no close from [' + missing(closed) + ']');
        vexa.host.exit(1);
    }, 60000);
    function loadedAll() {
        for (var i = 0; i < ids.length; i++)
            ui('close', [ids[i], ['none', 0]]);
    }
    function closedAll() {
        clearTimeout(guard);
        if (++rounds < 4)
            return round();
        // A second "loading" of a window would have come before its "close".
        var twice = ids.filter(function (id) { return loading[id] !== 1; });
        console.log(rounds + ' rounds, heard twice: ' + twice.length + ', rounds that began with windows open: ' + leftOpen);
        vexa.host.exit(0);
    }
    for (var i = 0; i < 12; i++) {
        var id = 'w' + rounds + '-' + i;
        ids.push(id);
        loading[id] = 0;
        ui('NWindow', [id, ['second.js', {}, vexa.bridge.callbackId(function (id) {
            return function (e) {
                if (e.evt === 'loading' && ++loading[id] === 1 && --toLoad === 0)
                    loadedAll();
                if (e.evt === 'close' && !closed[id] && (closed[id] = true) && --toClose === 0)
                    closedAll();
            };
        }(id))]]);
        ui('addEventListener', [id, ['loading']]);
        ui('addEventListener', [id, ['close']]);
    }
}
round();
)";

TEST_F(HostRun, ListenersAddedInTheTurnThatOpensWindowsHearTheirFirstLoad)
{
    auto const app = writeApp(std::string(kWindowCalls) + kLoadingRoundsPage, "host.windows.loading", kWindowsPlugins);
    std::ofstream(app / "www" / "second.js") << "var up = true;\n";
    auto const result = run(app, { "--timeout", "120" });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "4 rounds, heard twice: 0, rounds that began with windows open: 0\n");
}

}
