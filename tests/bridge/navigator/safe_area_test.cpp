/*
 * A parameterised test of getSafeAreaInsets. Each SafeAreaCase sets the orientation, the window's
 * insets, the system version, full screen, the device idiom, the app's safe-area settings and
 * status bar mode, and optionally marks the main frame as appending the status bar height. The
 * test then compares the eight answered numbers in Insets order. The eight outer values follow the
 * settings and conditions, while the device values mostly keep the window's raw insets. A direct
 * test of safeAreaInsetsFor covers an orientation that none of the four codes name.
 */
#include "tests/bridge/navigator/navigator_fixture.h"

#include "bridge/navigator/safe_area.h"
#include "platform/foundation/ns_number.h"

#include <array>

namespace navigatortest {
namespace {

// top, left, bottom, right, deviceTop, deviceLeft, deviceBottom, deviceRight.
using Insets = std::array<double, 8>;

constexpr UIEdgeInsets kPortraitNotch { 47, 0, 34, 0 };
constexpr UIEdgeInsets kLandscapeNotch { 10, 44, 21, 44 };
constexpr UIEdgeInsets kNoHomeIndicator { 20, 0, 0, 0 };
constexpr int kIOS10 = systemVersionCodeForMajor(10);
constexpr int kOldSystem = systemVersionCodeForMajor(7);

// The cases are written positionally, so a case can set a later field only by also giving every
// field before it.
struct SafeAreaCase {
    char const* label;
    long orientation;
    UIEdgeInsets window;
    Insets expected;
    TGSafeAreaSettings settings {};
    int systemVersion { JTDeviceOSInfo::kDefaultSystemVersion };
    long statusBarMode { 0 };
    bool fullScreen { false };
    bool pad { false };
    bool appendsStatusbarHeight { false };
};

// Marks a side in TGSafeAreaSettings as not applied.
constexpr long kOff = kSafeAreaSideNotApplied;

class SafeArea : public NavigatorFixture, public ::testing::WithParamInterface<SafeAreaCase> { };

TEST_P(SafeArea, AnswersTheInsetsForTheOrientationAndSettings)
{
    auto const& c = GetParam();
    // Orientation codes as the engine takes them: 1 and 2 are portrait, 3 and 4 landscape.
    engine().handleSysEventOnInstance(TMBCoreSysEventOrientationChange, foundation::NSNumber::numberWithLongLong(c.orientation));
    engine().setWindowSafeAreaInsets(c.window);
    JTDeviceOSInfo::setSystemVersion(c.systemVersion);
    TMBCore::setFullScreen(c.fullScreen);
    uikit::UIDevice::setUserInterfaceIdiom(c.pad ? uikit::UIUserInterfaceIdiomPad : uikit::UIUserInterfaceIdiomPhone);
    appState().safearea = c.settings;
    appState().statusBarMode = c.statusBarMode;
    // The main frame's ID in this set is what marks it as appending the status bar height.
    if (c.appendsStatusbarHeight)
        appState().framesAppendingStatusbarHeight.insert(app.mainFrame()->frameID());

    auto const answer = sync("getSafeAreaInsets");

    Insets got {};
    std::size_t i = 0;
    for (char const* key : { "top", "left", "bottom", "right", "deviceTop", "deviceLeft", "deviceBottom", "deviceRight" }) {
        // Every key must be a double, even when its value is whole.
        EXPECT_TRUE(answer[key].isDouble()) << key;
        got[i++] = answer[key].asDouble();
    }
    // Exact comparison is sound here because every expected value is whole.
    EXPECT_EQ(got, c.expected);
}

// Some worked cases. Before iOS 11 the answer is top 20 and zeros, whatever the window says. With
// the top off, top drops to 0 only when mode is 2 and full screen is off, while deviceTop keeps
// 47. With the bottom off, bottom is 0 and deviceBottom stays 34. In landscape the window's top of
// 10 becomes 0, except on a pad appending the status bar, where top is 20 and deviceTop 10.
INSTANTIATE_TEST_SUITE_P(Conditions, SafeArea,
    ::testing::Values(
        SafeAreaCase { "PortraitNotch", 1, kPortraitNotch, { 47, 0, 34, 0, 47, 0, 34, 0 } },
        SafeAreaCase { "UpsideDownNotch", 2, kPortraitNotch, { 47, 0, 34, 0, 47, 0, 34, 0 } },
        SafeAreaCase { "PortraitBeforeIOS11", 1, kPortraitNotch, { 20, 0, 0, 0, 20, 0, 0, 0 }, {}, kIOS10 },
        SafeAreaCase { "PortraitWithoutHomeIndicator", 1, kNoHomeIndicator, { 20, 0, 0, 0, 20, 0, 0, 0 } },
        SafeAreaCase { "PortraitImmersedTopOff", 1, kPortraitNotch, { 0, 0, 34, 0, 47, 0, 34, 0 }, { kOff, 0, 0, 0 }, JTDeviceOSInfo::kDefaultSystemVersion, 2 },
        SafeAreaCase { "PortraitImmersedTopOffFullScreen", 1, kPortraitNotch, { 47, 0, 34, 0, 47, 0, 34, 0 }, { kOff, 0, 0, 0 }, JTDeviceOSInfo::kDefaultSystemVersion, 2, true },
        SafeAreaCase { "PortraitImmersedTopApplied", 1, kPortraitNotch, { 47, 0, 34, 0, 47, 0, 34, 0 }, {}, JTDeviceOSInfo::kDefaultSystemVersion, 2 },
        SafeAreaCase { "PortraitTopOffNotImmersed", 1, kPortraitNotch, { 47, 0, 34, 0, 47, 0, 34, 0 }, { kOff, 0, 0, 0 } },
        SafeAreaCase { "PortraitBottomOff", 1, kPortraitNotch, { 47, 0, 0, 0, 47, 0, 34, 0 }, { 0, 0, kOff, 0 } },
        SafeAreaCase { "LandscapeRightPhone", 3, kLandscapeNotch, { 0, 44, 21, 44, 0, 44, 21, 44 } },
        SafeAreaCase { "LandscapeLeftPhone", 4, kLandscapeNotch, { 0, 44, 21, 44, 0, 44, 21, 44 } },
        SafeAreaCase { "LandscapePadAppending", 3, kLandscapeNotch, { 20, 44, 21, 44, 10, 44, 21, 44 }, {}, JTDeviceOSInfo::kDefaultSystemVersion, 0, false, true, true },
        SafeAreaCase { "LandscapePadNotAppending", 3, kLandscapeNotch, { 0, 44, 21, 44, 0, 44, 21, 44 }, {}, JTDeviceOSInfo::kDefaultSystemVersion, 0, false, true, false },
        SafeAreaCase { "LandscapePhoneAppending", 3, kLandscapeNotch, { 0, 44, 21, 44, 0, 44, 21, 44 }, {}, JTDeviceOSInfo::kDefaultSystemVersion, 0, false, false, true },
        SafeAreaCase { "LandscapeSidesOff", 3, kLandscapeNotch, { 0, 0, 0, 0, 10, 44, 21, 44 }, { kOff, kOff, kOff, kOff }, JTDeviceOSInfo::kDefaultSystemVersion, 0, false, true, true },
        SafeAreaCase { "LandscapeBeforeIOS11Pad", 4, kLandscapeNotch, { 20, 0, 0, 0, 20, 0, 0, 0 }, {}, kIOS10, 0, false, true, true },
        SafeAreaCase { "LandscapeWithoutHomeIndicatorPhone", 4, kNoHomeIndicator, { 0, 0, 0, 0, 0, 0, 0, 0 } },
        // Older systems send 0 on full screen; the portrait the interface had stays.
        SafeAreaCase { "FullScreenOnAnOldSystemKeepsPortrait", 0, kNoHomeIndicator, { 20, 0, 0, 0, 20, 0, 0, 0 }, {}, kOldSystem, 0, true }),
    [](auto const& info) { return std::string(info.param.label); });

TEST(SafeAreaRule, AnOrientationThatIsNoneOfTheFourAnswersZeros)
{
    // Orientation 0 goes here directly. Through the engine, 0 keeps the last orientation instead.
    TGSafeAreaConditions conditions;
    conditions.orientation = 0;
    conditions.window = kPortraitNotch;
    auto const answer = safeAreaInsetsFor(conditions);
    for (auto const& [key, value] : answer)
        EXPECT_EQ(value, foundation::Value(0.0)) << key;
    // The count check keeps the loop above from passing on an empty answer.
    EXPECT_EQ(answer.size(), 8u);
}

}
}
