/*
 * Tests of the navigator's device queries, run through the fixture's sync and exec helpers against
 * one running app. Each test either sends the engine a system event or sets engine, app or window
 * state, then reads the answer the page would get. The covered queries are orientation, notch,
 * full screen, interface style, background, splash screen, user agent and simulator. The last test
 * checks that closing a second frame leaves the main frame's answers intact.
 */
#include "tests/bridge/navigator/navigator_fixture.h"

#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_number.h"
#include "platform/uikit/ui_window.h"
#include "runtime/engine/tmb_core_notifications.h"
#include "runtime/window/tmb_app_window_stack.h"

namespace navigatortest {
namespace {

using DeviceState = NavigatorFixture;

TEST_F(DeviceState, OrientationInDegrees)
{
    // 0, an older system's request for a layout only, keeps the orientation.
    for (auto const& [code, degrees] : std::vector<std::pair<long, int>> { { 1, 0 }, { 2, 180 }, { 3, 90 }, { 4, -90 }, { 0, -90 } }) {
        engine().handleSysEventOnInstance(TMBCoreSysEventOrientationChange, foundation::NSNumber::numberWithLongLong(code));
        // Streaming the code into the failure message names the case that failed.
        EXPECT_EQ(sync("getOrientation"), Value(degrees)) << code;
    }
}

TEST_F(DeviceState, NotchFromTheModelOrTheWindowsBottomInset)
{
    struct Case {
        long deviceType;
        double bottom;
        bool notch;
    };
    // Either one is enough for a notch: device type 20 with no inset, or a bottom inset of 34 with
    // type 0. Type 31 with no inset, and all zeros, read as no notch.
    for (auto const& c : std::vector<Case> { { 20, 0, true }, { 0, 34, true }, { 31, 0, false }, { 0, 0, false } }) {
        engineState().deviceType = c.deviceType;
        engine().setWindowSafeAreaInsets({ 0, 0, c.bottom, 0 });
        EXPECT_EQ(sync("hasNotchInScreen"), Value(c.notch)) << c.deviceType;
    }
}

TEST_F(DeviceState, SetFullscreenTellsTheEngineAndSendsEvent13)
{
    std::vector<Value> changes;
    // The observer records the fullScreen value of each change notification. The expected list at
    // the end therefore counts only real changes.
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, TMBCoreFullScreenDidChangeNotification, nullptr,
        [&](foundation::NSNotification const& note) { changes.push_back(note.userInfo["fullScreen"]); });

    exec("setFullscreen", Value::array({ true }));
    EXPECT_TRUE(TMBCore::isFullScreen());
    EXPECT_EQ(sync("isFullScreen"), Value(true));
    // A string argument, even "no", leaves full screen on and posts no notification. This is why
    // only two changes are recorded.
    exec("setFullscreen", Value::array({ "no" }));
    EXPECT_TRUE(TMBCore::isFullScreen());
    // The number 0 turns full screen off and posts the second, false, change.
    exec("setFullscreen", Value::array({ 0 }));
    EXPECT_EQ(sync("isFullScreen"), Value(false));

    // The observer is removed before the check because its lambda holds a reference to the local
    // vector. A later post would otherwise write into it after it is gone.
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(changes, (std::vector<Value> { true, false }));
}

TEST_F(DeviceState, UiStyleIsTheKeyWindowsOnIOS12AndLater)
{
    auto window = objc::make<uikit::UIWindow>();
    window->makeKeyAndVisible();
    window->setOverrideUserInterfaceStyle(uikit::UIUserInterfaceStyleDark);
    EXPECT_EQ(sync("getUiStyle"), Value("dark"));
    // With a major version below 12, the answer is "light" even though the key window is dark.
    JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(11));
    EXPECT_EQ(sync("getUiStyle"), Value("light"));
    // The version is reset so that the last check runs on the default system again.
    JTDeviceOSInfo::reset();
    window->setOverrideUserInterfaceStyle(uikit::UIUserInterfaceStyleLight);
    EXPECT_EQ(sync("getUiStyle"), Value("light"));
}

TEST_F(DeviceState, BackgroundFollowsTheSystemEventsTheEngineReceived)
{
    // The answer is the text "false" or "true", not a boolean.
    EXPECT_EQ(sync("isBackground"), Value("false"));
    TMBCore::handleSysEvent(TMBCoreSysEventEnterBackground, nullptr);
    EXPECT_EQ(sync("isBackground"), Value("true"));
    TMBCore::handleSysEvent(TMBCoreSysEventEnterForeground, nullptr);
    EXPECT_EQ(sync("isBackground"), Value("false"));
}

TEST_F(DeviceState, SplashAnswersTrueOrFalseTexts)
{
    EXPECT_EQ(sync("hasSplashscreen"), Value("true"));
    exec("closeSplashscreen");
    // After 0.09 of loop time the splash screen still counts as shown. It reads as closed only
    // once the total reaches 0.1.
    loop.advance(0.09);
    EXPECT_EQ(sync("hasSplashscreen"), Value("true"));
    loop.advance(0.01);
    EXPECT_EQ(sync("hasSplashscreen"), Value("false"));
}

TEST_F(DeviceState, UserAgentIsSetWithItsCheckFlag)
{
    EXPECT_EQ(sync("getUserAgent"), Value(""));
    struct Case {
        Value arguments;
        char const* userAgent;
        bool check;
    };
    // The cases share state and run in order. A string second argument "false" and the number 0
    // clear the check flag, while a missing argument or a dictionary sets it. A non-string user
    // agent (5) is ignored entirely, leaving "UA/4" and the flag from the case before.
    for (auto const& c : std::vector<Case> {
             { Value::array({ "UA/1", "false" }), "UA/1", false },
             { Value::array({ "UA/2" }), "UA/2", true },
             { Value::array({ "UA/3", 0 }), "UA/3", false },
             { Value::array({ "UA/4", Value::Dictionary() }), "UA/4", true },
             { Value::array({ 5, false }), "UA/4", true },
         }) {
        SCOPED_TRACE(c.userAgent);
        // setUserAgent answers null whatever the arguments.
        EXPECT_TRUE(sync("setUserAgent", c.arguments).isNull());
        EXPECT_EQ(sync("getUserAgent"), Value(c.userAgent));
        EXPECT_EQ(appState().userAgentCheck, c.check);
    }
}

TEST_F(DeviceState, NeverASimulator)
{
    EXPECT_EQ(sync("isSimulator"), Value(false));
}

TEST_F(DeviceState, AnotherFrameClosingLeavesThePluginItsContexts)
{
    appState().userAgent = "UA";
    auto other = app.openFrame("");
    // Both frames query the navigator first, so each has used it before one of them closes.
    syncIn(*other, "getUserAgent", Value::Array());
    sync("getUserAgent");

    app.app()->appWindow()->closeFrame(other, { "none", 0 });
    // Running until idle lets the close finish before the main frame is asked again.
    app.runUntilIdle();

    EXPECT_EQ(sync("getUserAgent"), Value("UA"));
}

}
}
