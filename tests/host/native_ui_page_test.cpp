// What a page reaches of the native UI without a person to answer it: a toast on the screen,
// an action sheet it closes itself, a waiting view any page ends, the menu and the title bar,
// pickers given parts past any calendar; on the pad, the action sheet as a popover.

#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"
#include "tests/support/pixel_probes.h"

#include <gtest/gtest.h>

#include <string>

using hosttest::HostRun;

namespace {

constexpr char kNativeUIPlugins[] = R"({"nativeUI": "TGNativeUI"})";

constexpr char kNativeUIPage[] = R"(
function ui(action, args) { vexa.bridge.exec('nativeUI', action, args); }
function then(label, next) {
    return vexa.bridge.callbackId(function (v) { console.log(label + ' ' + JSON.stringify(v)); next(); });
}

console.log('bar ' + vexa.bridge.execSync('nativeUI', 'isTitlebarVisible', []));
ui('actionSheet', [null, [{ buttons: [{ title: 'Copy' }] }, then('sheet', waiting), 'the-sheet']]);
ui('_NativeObj_close', ['the-sheet']);
ui('_NativeObj_close', ['the-sheet']);

function waiting() {
    ui('WaitingView', ['w', ['Busy', {}, then('waiting', menuAndBar)]]);
    ui('WaitingView', ['w2', ['Again', {}, then('second waiting', function () {})]]);
    ui('closeWaiting', []);
}

function menuAndBar() {
    ui('showMenu', [null, [{ title: 'More' }, [{ title: 'About' }], then('menu', function () {})]]);
    ui('hideMenu', []);
    ui('setTitlebarVisible', [null, [true]]);
    setTimeout(function () {
        console.log('bar ' + vexa.bridge.execSync('nativeUI', 'isTitlebarVisible', []) + ' ' +
            vexa.bridge.execSync('nativeUI', 'getTitlebarHeight', []));
        ui('setTitlebarVisible', [null, [false]]);
        ui('toast', [null, ['On screen', { verticalAlign: 'center', background: '#0000ff' }]]);
        vexa.host.exit(0);
    }, 0);
}
)";

TEST_F(HostRun, APageClosesItsSheetEndsItsWaitingViewAndLeavesAToastOnScreen)
{
    auto const shot = scratch / "shot.png";
    auto const result = run(writeApp(kNativeUIPage, "host.nativeui", kNativeUIPlugins), { "--screenshot", shot.string() });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
        "bar false\n"
        "sheet -1\n"
        "waiting 0\n"
        "bar true 44\n");

    auto image = uikit::UIImage::imageWithContentsOfFile(shot.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(image->pixelWidth() / 2, image->pixelHeight() / 2) & 0xFFFFFF00u, 0x0000FF00u) << "the blue toast in the middle";
    EXPECT_NE(image->pixelAt(image->pixelWidth() / 2, image->pixelHeight() / 4) & 0xFFFFFF00u, 0x0000FF00u);
}

constexpr char kPadSheetPage[] = R"(
vexa.bridge.exec('nativeUI', 'actionSheet', [null, [{ title: 'Share the note', cancel: 'Cancel',
    buttons: [{ title: 'Copy' }, { title: 'Delete', style: 'destructive' }] }, vexa.bridge.callbackId(function () {}), 'sheet']]);
setTimeout(function () { vexa.host.exit(0); }, 0);
)";

TEST_F(HostRun, OnThePadAnActionSheetIsAPopoverOverTheBottomOfThePage)
{
    auto const shot = scratch / "pad.png";
    auto const result = run(writeApp(kPadSheetPage, "host.nativeui.pad", kNativeUIPlugins), { "--screenshot", shot.string(), "--device", "pad" });
    ASSERT_EQ(result.status, 0) << result.err;
    auto image = uikit::UIImage::imageWithContentsOfFile(shot.string());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), 1640) << "820 points at scale 2";
    testsupport::PointPicture const pad(*image, 2);
    // Without a rectangle the popover points at the bottom middle of the page (410, 1180): the
    // card, 304 wide, ends 13 points above it, and nothing is dimmed.
    EXPECT_TRUE(testsupport::isColour(pad.at(10, 100), 0xFFFFFFFF)) << std::hex << pad.at(10, 100);
    EXPECT_TRUE(testsupport::isColour(pad.at(262, 1160), 0xF7F7F7FF)) << "the card's corner";
    EXPECT_TRUE(testsupport::isColour(pad.at(254, 1160), 0xFFFFFFFF));
    EXPECT_GT(pad.count(258, 1053, 562, 1110, testsupport::isBlueInk), 100) << "Copy";
    EXPECT_GT(pad.count(258, 1110, 562, 1167, testsupport::isRedInk), 100) << "Delete, the last row: no cancel button";
    EXPECT_TRUE(testsupport::isColour(pad.at(410, 1172), 0xF7F7F7FF)) << "the arrow";
    EXPECT_TRUE(testsupport::isColour(pad.at(430, 1172), 0xFFFFFFFF));
}

// Date and time parts far past any calendar: the pickers show, and the page goes on.
constexpr char kHugePickPage[] = R"(
function ui(action, args) { vexa.bridge.exec('nativeUI', action, args); }
function answer() {}
ui('pickDate', ['date', [vexa.bridge.callbackId(answer, answer), { startMonth: 1e308, startYear: 1e308, endDay: -1e308 }]]);
ui('pickTime', ['time', [vexa.bridge.callbackId(answer, answer), { __hours: 1e308, __minutes: 1e308 }]]);
setTimeout(function () {
    console.log('still here');
    vexa.host.exit(0);
}, 0);
)";

TEST_F(HostRun, PickersTakePartsPastAnyCalendar)
{
    auto const result = run(writeApp(kHugePickPage, "host.nativeui.pick", kNativeUIPlugins));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "still here\n");
}

}
