/*
 * Tests the status bar as handled by the root controller, the application and the engine. On a
 * phone the bar hides in landscape and shows in portrait unless full screen keeps it hidden. A pad
 * keeps it, and a device that answers no idiom counts as a phone. Each turn sends the engine
 * instance a code 11 event carrying the orientation. Full screen, the engine's hide, show and
 * style requests, and the home indicator are checked on newer systems. Tests that set
 * JTDeviceOSInfo to kLegacySystem check the older behaviour instead: the engine reports the
 * application's bar, the view moves out of its way, and full screen asks the engine to lay out
 * again.
 */
#include "platform/foundation/ns_number.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_window.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/device/jt_device_os_info.h"
#include "tests/app/support/app_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace uikit;
using apptest::EngineTap;
using foundation::Value;

namespace {

// Passed to JTDeviceOSInfo::setSystemVersion to select the older-system behaviour these tests
// check.
constexpr int kLegacySystem = 1;

// All orientations are allowed, so every turn in the rotation table is accepted.
Value allOrientations() { return Value::dictionary({ { "orientations", static_cast<std::int64_t>(UIInterfaceOrientationMaskAll) } }); }

class ShellStatusBar : public apptest::AppFixture {
protected:
    bool barHidden() const { return application->isStatusBarHidden(); }
};

// noIdiom makes the device not answer its interface idiom at all.
enum class Device { phone, pad, noIdiom };

// One rotation scenario; turns pairs each orientation with whether the bar must then be hidden.
struct RotationCase {
    char const* name;
    Device device;
    bool fullScreen;
    // The bar after turning to each orientation in turn.
    std::vector<std::pair<NSInteger, bool>> turns;
};

void PrintTo(RotationCase const& c, std::ostream* os) { *os << c.name; }

class ShellRotation : public ShellStatusBar, public ::testing::WithParamInterface<RotationCase> { };

TEST_P(ShellRotation, HidesTheBarInLandscapeOnAPhoneAndAlwaysTellsTheEngine)
{
    auto const& c = GetParam();
    // A phone is left as set by default; only pad and noIdiom change the device.
    if (c.device == Device::pad)
        UIDevice::setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
    if (c.device == Device::noIdiom)
        UIDevice::setAnswersUserInterfaceIdiom(false);
    writeApp(allOrientations());
    launch();
    // Full screen is set before the tap is cleared, so only events from the turns are counted.
    root()->wantsFullScreen(c.fullScreen);
    EngineTap::clear();

    for (auto const& [orientation, hidden] : c.turns) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        ASSERT_TRUE(rotate(orientation));
        EXPECT_EQ(barHidden(), hidden);
        EXPECT_EQ(root()->prefersStatusBarHidden(), hidden);
        // True only when landscape on a phone hid the bar, e.g. LandscapeLeft without full screen
        // gives true, while the full-screen case gives false even though the bar is hidden.
        EXPECT_EQ(root()->statusBarHiddenNotBecauseOfFullScreen(), hidden && !c.fullScreen);
        ASSERT_FALSE(EngineTap::events().empty());
        auto const& event = EngineTap::events().back();
        EXPECT_TRUE(event.toInstance);
        EXPECT_EQ(event.code, 11);
        auto number = objc::ref_cast<foundation::NSNumber>(event.object);
        ASSERT_TRUE(number);
        // The event's number is the orientation the device turned to.
        EXPECT_EQ(number->longLongValue(), orientation);
    }
    // One code 11 event per turn, e.g. four turns give {11, 11, 11, 11}.
    EXPECT_EQ(EngineTap::codes(), std::vector<int>(c.turns.size(), 11));
}

INSTANTIATE_TEST_SUITE_P(Table, ShellRotation,
    ::testing::Values(
        RotationCase { "PhoneHidesInLandscapeAndShowsInPortrait", Device::phone, false,
            { { UIInterfaceOrientationLandscapeLeft, true }, { UIInterfaceOrientationPortrait, false },
                { UIInterfaceOrientationLandscapeRight, true }, { UIInterfaceOrientationPortraitUpsideDown, false } } },
        RotationCase { "PhoneInFullScreenStaysHidden", Device::phone, true,
            { { UIInterfaceOrientationLandscapeLeft, true }, { UIInterfaceOrientationPortrait, true } } },
        RotationCase { "PadKeepsTheBar", Device::pad, false,
            { { UIInterfaceOrientationLandscapeLeft, false }, { UIInterfaceOrientationPortrait, false } } },
        RotationCase { "DeviceWithoutIdiomCountsAsPhone", Device::noIdiom, false,
            { { UIInterfaceOrientationLandscapeRight, true }, { UIInterfaceOrientationPortrait, false } } }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(ShellStatusBar, FullScreenHidesTheBarAndTheSameValueAgainChangesNothing)
{
    launch();
    auto engine = TMBCore::Instance();
    // setFullScreen is static and acts on the current engine's root controller.
    TMBCore::setFullScreen(true);
    EXPECT_TRUE(barHidden());
    EXPECT_TRUE(root()->isFullScreenForTesting());
    EXPECT_TRUE(engine->statusBarHidden());

    // The bar is shown behind the controller's back; repeating the request must not touch it.
    application->setStatusBarHiddenWithAnimation(false, UIStatusBarAnimationSlide);
    // The same full-screen value again is ignored, so the bar stays shown and Slide remains the
    // last animation.
    root()->wantsFullScreen(true);
    EXPECT_FALSE(barHidden());
    EXPECT_EQ(application->lastStatusBarAnimation(), UIStatusBarAnimationSlide);

    TMBCore::setFullScreen(false);
    EXPECT_FALSE(root()->isFullScreenForTesting());
    EXPECT_FALSE(engine->statusBarHidden());
    // On newer systems, turning full screen on and off sends the engine no event.
    EXPECT_TRUE(EngineTap::events().empty());
}

TEST_F(ShellStatusBar, OnOlderSystemsFullScreenAsksTheEngineToLayOutAgainButNotForTheSameValue)
{
    JTDeviceOSInfo::setSystemVersion(kLegacySystem);
    launch();

    // Asking for the value already in force, here false, sends nothing.
    root()->wantsFullScreen(false);
    EXPECT_TRUE(EngineTap::events().empty());

    root()->wantsFullScreen(true);
    // Only a real change sends one code 11 event whose number is an int ('i') holding 0.
    ASSERT_EQ(EngineTap::codes(), std::vector<int> { 11 });
    auto number = objc::ref_cast<foundation::NSNumber>(EngineTap::events()[0].object);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->code(), 'i');
    EXPECT_EQ(number->intValue(), 0);
    EXPECT_TRUE(barHidden());
}

TEST_F(ShellStatusBar, TheEnginesHideAndShowRequestsFadeOnlyWhenShowing)
{
    launch();
    auto engine = TMBCore::Instance();

    engine->setStatusBarHidden(true);
    EXPECT_TRUE(barHidden());
    EXPECT_TRUE(root()->statusBarHiddenNotBecauseOfFullScreen());
    // Hiding uses no animation; showing, below, fades.
    EXPECT_EQ(application->lastStatusBarAnimation(), UIStatusBarAnimationNone);
    // Newer systems report the full-screen state, not the bar.
    EXPECT_FALSE(engine->statusBarHidden());

    engine->setStatusBarHidden(false);
    EXPECT_FALSE(barHidden());
    EXPECT_FALSE(root()->statusBarHiddenNotBecauseOfFullScreen());
    EXPECT_EQ(application->lastStatusBarAnimation(), UIStatusBarAnimationFade);
}

TEST_F(ShellStatusBar, OlderSystemsReportTheApplicationsBarAndMoveTheViewOutOfItsWay)
{
    JTDeviceOSInfo::setSystemVersion(kLegacySystem);
    launch();
    auto engine = TMBCore::Instance();
    CGRect const window = delegate()->window()->bounds();

    // Showing the bar moves the view down 20 points and shortens it by 20, e.g. a 320 by 568
    // window gives a frame of 0, 20, 320, 548.
    engine->setStatusBarHidden(false);
    EXPECT_FALSE(engine->statusBarHidden());
    EXPECT_EQ(root()->view()->frame(), (CGRect { { 0, 20 }, { window.size.width, window.size.height - 20 } }));

    engine->setStatusBarHidden(true);
    EXPECT_TRUE(engine->statusBarHidden());
    EXPECT_EQ(root()->view()->frame(), window);

    // With the bar's orientation set to landscape right, the 20 points come off the width instead
    // and the origin stays at zero.
    application->setStatusBarOrientation(UIInterfaceOrientationLandscapeRight);
    root()->qn_setStatusBarHidden(false);
    EXPECT_EQ(root()->view()->frame(), (CGRect { { 0, 0 }, { window.size.width - 20, window.size.height } }));
}

// expectedStored is 0 when the request equals the style the application already shows, meaning
// nothing is stored.
struct StyleCase {
    char const* name;
    NSInteger applicationStyle;
    long requested;
    long expectedStored;
};

void PrintTo(StyleCase const& c, std::ostream* os) { *os << c.name; }

class ShellStatusBarStyle : public ShellStatusBar, public ::testing::WithParamInterface<StyleCase> { };

TEST_P(ShellStatusBarStyle, IsStoredAndAppliedUnlessTheApplicationShowsItAlready)
{
    auto const& c = GetParam();
    launch();
    application->setStatusBarStyle(c.applicationStyle);
    auto engine = TMBCore::Instance();

    engine->setStatusBarStyle(c.requested);

    EXPECT_EQ(engine->statusBarStyle(), c.expectedStored);
    // An equal request leaves the application's style as it was; any other request applies the
    // stored style.
    EXPECT_EQ(application->statusBarStyle(), c.requested == c.applicationStyle ? c.applicationStyle : c.expectedStored);
}

INSTANTIATE_TEST_SUITE_P(Table, ShellStatusBarStyle,
    ::testing::Values(StyleCase { "EqualLeavesNothingStored", UIStatusBarStyleLightContent, UIStatusBarStyleLightContent, 0 },
        StyleCase { "EqualDefaultLeavesNothingStored", UIStatusBarStyleDefault, UIStatusBarStyleDefault, 0 },
        StyleCase { "DifferentIsStoredAndApplied", UIStatusBarStyleDefault, UIStatusBarStyleLightContent, UIStatusBarStyleLightContent },
        StyleCase { "BackToDefaultIsStoredAndApplied", UIStatusBarStyleDarkContent, UIStatusBarStyleDefault, UIStatusBarStyleDefault }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(ShellStatusBar, TheRootControllerStartsFromTheEngineSettings)
{
    // The style and full-screen settings from the app's manifest reach the root controller at
    // launch.
    writeApp(Value::dictionary({ { "statusBarStyle", std::int64_t { UIStatusBarStyleLightContent } }, { "fullScreen", true } }));
    launch();
    EXPECT_EQ(root()->getStatusBarStyle(), UIStatusBarStyleLightContent);
    EXPECT_TRUE(root()->isFullScreenForTesting());
    EXPECT_TRUE(root()->prefersStatusBarHidden());
}

TEST_F(ShellStatusBar, TheHomeIndicatorFollowsTheEngineFromSystem11)
{
    launch();
    auto engine = TMBCore::Instance();
    engine->setHomeIndicatorAutoHidden(true);
    EXPECT_TRUE(root()->qn_homeIndicatorAutoHidden());
    EXPECT_TRUE(application->isHomeIndicatorAutoHidden());

    // Below system 11 the root still follows the engine, but the application's flag keeps the true
    // set earlier.
    UIDevice::setSystemVersion("10.3");
    engine->setHomeIndicatorAutoHidden(false);
    EXPECT_FALSE(root()->qn_homeIndicatorAutoHidden());
    EXPECT_TRUE(application->isHomeIndicatorAutoHidden());
}

}
