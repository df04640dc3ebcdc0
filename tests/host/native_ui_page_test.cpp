// What a page reaches of the native UI without a person to answer it: a toast on the screen,
// an action sheet it closes itself, a waiting view any page ends, the menu and the title bar;
// and each screen the page leaves open, as the screenshot shows it.

#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"
#include "tests/support/pixel_probes.h"

#include <gtest/gtest.h>

#include <functional>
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

// Probes of a screenshot in points (the screen's 390 x 844 at scale 3).
class Shot {
public:
    explicit Shot(uikit::UIImage const& image) : m_image(image) { }

    std::uint32_t at(int x, int y) const { return m_image.pixelAt(3 * x + 1, 3 * y + 1); }
    template<class Kind>
    int count(int left, int top, int right, int bottom, Kind kind) const
    {
        return testsupport::pixelsIn(m_image, { 3 * left, 3 * top, 3 * right, 3 * bottom }, kind);
    }

private:
    uikit::UIImage const& m_image;
};

using testsupport::isBlueInk;
using testsupport::isColour;
using testsupport::isRedInk;
using testsupport::isWhiteInk;

// The white page under the dimming of alerts, sheets and the waiting view (black at 0.2), and
// of the value picker (0.4); the cards' colour.
constexpr std::uint32_t kDimmed = 0xCCCCCCFF;
constexpr std::uint32_t kPickerDimmed = 0x999999FF;
constexpr std::uint32_t kCard = 0xF7F7F7FF;

struct OpenScreen {
    char const* name;
    char const* script;
    std::function<void(Shot const&)> check;
};

// Each page leaves one screen open and ends after it is shown.
OpenScreen const kOpenScreens[] = {
    { "a confirmation's card with its buttons side by side",
        "ui('confirm', [null, ['It cannot be undone.', cb, 'Delete the note?', ['Keep', 'Delete']]]);",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 10), kDimmed)) << std::hex << shot.at(10, 10);
            EXPECT_TRUE(isColour(shot.at(64, 422), kCard)) << "the card, 270 points wide in the middle";
            EXPECT_TRUE(isColour(shot.at(56, 422), kDimmed));
            EXPECT_GT(shot.count(60, 422, 195, 520, isBlueInk), 100) << "Keep";
            EXPECT_GT(shot.count(195, 422, 330, 520, isBlueInk), 100) << "Delete";
            EXPECT_GT(shot.count(60, 330, 330, 422, testsupport::isDarkInk), 300) << "the title and message";
        } },
    { "a prompt's card with its text field",
        "ui('prompt', [null, ['What is the note called?', cb, 'Rename', 'A short name']]);",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 10), kDimmed));
            EXPECT_GT(shot.count(76, 330, 314, 520, isWhiteInk), 9 * 200 * 20) << "the field's white box";
            EXPECT_GT(shot.count(60, 422, 330, 520, isBlueInk), 200) << "Cancel and OK";
        } },
    { "an action sheet from the bottom, its cancel button apart",
        "ui('actionSheet', [null, [{ title: 'Share the note', cancel: 'Cancel', buttons: [{ title: 'Copy' }, "
        "{ title: 'Delete', style: 'destructive' }] }, cb, 'sheet']]);",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 10), kDimmed));
            EXPECT_TRUE(isColour(shot.at(195, 775), kDimmed)) << "the gap above the cancel button";
            EXPECT_TRUE(isColour(shot.at(20, 807), kCard));
            EXPECT_GT(shot.count(8, 779, 382, 836, isBlueInk), 200) << "Cancel";
            EXPECT_GT(shot.count(8, 714, 382, 771, isRedInk), 200) << "Delete";
            EXPECT_GT(shot.count(8, 657, 382, 714, isBlueInk), 200) << "Copy";
        } },
    { "the value picker's toolbar and the band across its wheel",
        "ui('showPicker', [{ range: [['Tea', 'Coffee', 'Water'], ['Small', 'Large']], value: [1, 0] }, cb, cb, cb]);",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 10), kPickerDimmed)) << std::hex << shot.at(10, 10);
            EXPECT_TRUE(isColour(shot.at(195, 590), kCard)) << "the toolbar, 44 high on the sheet's top";
            EXPECT_GT(shot.count(0, 584, 130, 628, isBlueInk), 100) << "Cancel";
            EXPECT_GT(shot.count(260, 584, 390, 628, isBlueInk), 100) << "OK";
            int const band = testsupport::greenOf(shot.at(12, 752));
            int const wheel = testsupport::greenOf(shot.at(12, 700));
            EXPECT_LT(band, wheel - 15) << "the band behind the selected rows, from 714 to 758";
            EXPECT_GT(shot.count(0, 714, 195, 758, testsupport::isDarkInk), 200) << "Coffee on it";
        } },
    { "the waiting view's indicator above its text",
        "ui('WaitingView', ['w', ['Loading', {}, cb]]);",
        [](Shot const& shot) {
            EXPECT_TRUE(isColour(shot.at(10, 10), kDimmed));
            EXPECT_GT(shot.count(175, 385, 215, 430, isWhiteInk), 200) << "the leading spokes";
            EXPECT_EQ(shot.count(135, 362, 255, 380, isWhiteInk), 0) << "room above them";
            EXPECT_GT(shot.count(135, 445, 255, 482, isWhiteInk), 200) << "Loading";
        } },
};

TEST_F(HostRun, TheScreensAPageLeavesOpenAreInTheScreenshot)
{
    for (auto const& screen : kOpenScreens) {
        SCOPED_TRACE(screen.name);
        std::string const page = std::string("function ui(action, args) { vexa.bridge.exec('nativeUI', action, args); }\n"
                                             "var cb = vexa.bridge.callbackId(function () {});\n")
            + screen.script + "\nsetTimeout(function () { vexa.host.exit(0); }, 0);\n";
        auto const shot = scratch / "screen.png";
        auto const result = run(writeApp(page, "host.nativeui.screen", kNativeUIPlugins), { "--screenshot", shot.string() });
        ASSERT_EQ(result.status, 0) << result.err;
        auto image = uikit::UIImage::imageWithContentsOfFile(shot.string());
        ASSERT_TRUE(image);
        ASSERT_EQ(image->pixelWidth(), 1170);
        screen.check(Shot(*image));
    }
}

}
