/*
 * Checks TMBCore::handleSysEvent: each handled code posts exactly one notification whose name
 * starts with TMBCore, carrying an object and user info, and some codes then call a plugin hook on
 * every open frame. A parameterised table of EventCase rows drives the main test. The fixture
 * observes every notification and keeps only the TMBCore ones. The SysEventEffects tests check
 * state the engine keeps: the status bar orientation, the app status, and what unknown codes or a
 * missing engine do.
 */
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_notifications.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using foundation::Value;

// Copy of one observed notification, kept so it can be checked after the event returns.
struct Posted {
    std::string name;
    Ref<NSObject> object;
    Value userInfo;
};

// One row per event code. hook is nullptr when the event calls no plugin hook.
struct EventCase {
    char const* label;
    int code;
    // A factory rather than an object, so each run builds its own fresh object.
    std::function<Ref<NSObject>()> object;
    char const* notification;
    // Which object the notification carries: the event's object, or element 0 of it.
    bool objectIsFirstElement;
    Value userInfo;
    char const* hook;
};

Ref<NSObject> none() { return nullptr; }
Ref<NSObject> text(char const* value) { return foundation::NSString::create(value); }

class SysEvents : public RuntimeFixture, public ::testing::WithParamInterface<EventCase> {
protected:
    void SetUp() override
    {
        // Two frames each call the rec plugin, so each hook is expected once per frame. The log is
        // cleared afterwards so that only the event's hooks remain.
        startApp("vexa.bridge.exec('rec', 'remember', []);");
        app->openFrame("vexa.bridge.exec('rec', 'remember', []);", "second");
        RTRecordingPlugin::hookLog().clear();
        // An empty name observes every notification; the prefix filter drops those that are not
        // from TMBCore.
        foundation::NSNotificationCenter::defaultCenter().addObserver(this, "", nullptr, [this](foundation::NSNotification const& n) {
            if (n.name.starts_with("TMBCore"))
                posted.push_back({ n.name, n.object, n.userInfo });
        });
    }

    void TearDown() override
    {
        // The observer captures this, so it is removed before the fixture is torn down.
        foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
        RuntimeFixture::TearDown();
    }

    std::vector<Posted> posted;
};

TEST_P(SysEvents, BecomeTheirNotificationThenTheirHooks)
{
    auto const& event = GetParam();
    Ref<NSObject> object = event.object();

    // Every code in the table is a handled code, so the call answers true.
    EXPECT_TRUE(objc::sendClass<bool>("TMBCore", "handleSysEvent:withObject:", event.code, object));

    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, event.notification);
    // For openURL the event object is an array: its first element becomes the notification's
    // object, and the dictionary inside it arrives as userInfo.
    Ref<NSObject> expectedObject = event.objectIsFirstElement
        ? objc::ref_cast<foundation::NSArray>(object)->objectAtIndex(0) : object;
    EXPECT_EQ(posted[0].object, expectedObject);
    EXPECT_EQ(posted[0].userInfo, event.userInfo);

    std::vector<RTRecordingPlugin::HookCall> expectedHooks;
    if (event.hook) {
        // Hooks are logged for the main frame first, then for the "second" frame.
        expectedHooks = { { "rec", app->mainFrame()->frameID(), event.hook, "" }, { "rec", "second", event.hook, "" } };
    }
    EXPECT_EQ(RTRecordingPlugin::hookLog(), expectedHooks);
}

// Code 4 is left out on purpose; the unknown-code test expects it to do nothing.
INSTANTIATE_TEST_SUITE_P(Codes, SysEvents, ::testing::Values(
    EventCase { "background", 2, none, TMBCoreAppDidEnterBackgroundNotification, false, {}, "onAppEnterBackground" },
    EventCase { "foreground", 3, none, TMBCoreAppWillEnterForegroundNotification, false, {}, "onAppEnterForeground" },
    EventCase { "openURL", 5, [] {
        return Ref<NSObject>(foundation::NSArray::create({ text("vexa://open?x=1"),
            foundation::NSDictionary::create({ { "source", text("mail") } }) }));
    }, TMBCoreOpenUrlNotification, true, Value::dictionary({ { "source", "mail" } }), nullptr },
    EventCase { "local notification", 6, [] { return text("local"); }, TMBCoreAppDidRevLocalNotificationKey, false, {}, nullptr },
    EventCase { "remote notification", 7, [] {
        return Ref<NSObject>(foundation::NSDictionary::create({ { "aps", text("hi") } }));
    }, TMBCoreAppDidRevApnsKey, false, Value::dictionary({ { "aps", "hi" } }), nullptr },
    EventCase { "device token", 8, [] { return Ref<NSObject>(foundation::NSData::create({ 1, 2, 3 })); },
        TMBCoreRevDeviceToken, false, {}, nullptr },
    EventCase { "registration failed", 9, [] {
        return Ref<NSObject>(foundation::NSError::create({ "push", 3, "no" }));
    }, TMBCoreRegRemoteNotificationsError, false, {}, nullptr },
    EventCase { "memory warning", 10, none, TMBCoreDidReceiveMemoryWarningNotification, false, {}, nullptr },
    EventCase { "orientation", 11, [] { return Ref<NSObject>(foundation::NSNumber::numberWithInt(3)); },
        TMBCoreOrientationDidChangeNotification, false, Value::dictionary({ { "orientation", 3 } }), "onNeedLayout" },
    EventCase { "full screen", 13, [] { return Ref<NSObject>(foundation::NSNumber::numberWithInt(1)); },
        TMBCoreFullScreenDidChangeNotification, false, Value::dictionary({ { "fullScreen", true } }), "onNeedLayout" },
    EventCase { "shortcut", 14, [] { return text("shortcut"); }, TMBCoreShortcutItemNotification, false, {}, nullptr },
    EventCase { "resign active", 15, none, TMBCoreAppWillResignActiveNotification, false, {}, nullptr },
    EventCase { "became active", 16, none, TMBCoreAppDidBecomeActiveNotification, false, {}, nullptr },
    EventCase { "user activity", 21, [] { return text("activity"); }, TMBCoreOpenUniversalLinksNotification, false, {}, nullptr }),
    [](auto const& info) {
        // gtest test names may not contain spaces, so spaces in the label become underscores.
        std::string name = info.param.label;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

using SysEventEffects = RuntimeFixture;

TEST_F(SysEventEffects, OrientationChangeIsKeptByTheEngine)
{
    startApp("vexa.bridge.exec('rec', 'remember', []);");
    loop.runUntilIdle();
    auto engine = TMBCore::Instance();
    // The orientation starts at 1 before any orientation event.
    EXPECT_EQ(engine->statusBarOrientation(), 1);

    // Code 11 with 4 changes the orientation the engine keeps to 4.
    objc::send<bool>(engine, "handleSysEvent:withObject:", 11, Ref<NSObject>(foundation::NSNumber::numberWithInt(4)));
    EXPECT_EQ(engine->statusBarOrientation(), 4);

    // What older systems send for a layout only (full screen), and what names no orientation.
    for (int code : { 0, 5, -1 }) {
        RTRecordingPlugin::hookLog().clear();
        objc::send<bool>(engine, "handleSysEvent:withObject:", 11, Ref<NSObject>(foundation::NSNumber::numberWithInt(code)));
        EXPECT_EQ(engine->statusBarOrientation(), 4) << code;
        ASSERT_FALSE(RTRecordingPlugin::hookLog().empty()) << code;
        EXPECT_EQ(RTRecordingPlugin::hookLog().back().hook, "onNeedLayout") << code;
    }
    // A null object also leaves the kept orientation unchanged.
    TMBCore::handleSysEvent(11, nullptr);
    EXPECT_EQ(engine->statusBarOrientation(), 4);
}

TEST_F(SysEventEffects, TheAppStatusFollowsBackgroundAndForegroundEvents)
{
    startApp("");
    auto const status = [&] { return app->app()->appStatus(); };
    EXPECT_EQ(status(), TMBCoreAppStatusForeground);

    struct Step {
        int code;
        long status;
    };
    // Resign active (15) never changes the status, and became active (16) brings it back to
    // foreground. Traced: 2 gives background, 15 stays background, 3 gives foreground, 2 gives
    // background, 16 gives foreground, and 15 stays foreground.
    for (auto const step : { Step { 2, TMBCoreAppStatusBackground }, Step { 15, TMBCoreAppStatusBackground }, Step { 3, TMBCoreAppStatusForeground },
             Step { 2, TMBCoreAppStatusBackground }, Step { 16, TMBCoreAppStatusForeground }, Step { 15, TMBCoreAppStatusForeground } }) {
        TMBCore::handleSysEvent(step.code, nullptr);
        EXPECT_EQ(status(), step.status) << step.code;
    }
    // The status can also be read through the appStatus selector.
    EXPECT_EQ(objc::send<long>(app->app(), "appStatus"), TMBCoreAppStatusForeground);
}

TEST_F(SysEventEffects, UnknownCodesAndMissingEngineChangeNothing)
{
    startApp("vexa.bridge.exec('rec', 'remember', []);");
    std::size_t posts = 0;
    // Counts every notification of any name, so the test fails on any post at all.
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, "", nullptr, [&](auto const&) { ++posts; });

    EXPECT_FALSE(TMBCore::handleSysEvent(4, nullptr));
    EXPECT_FALSE(TMBCore::handleSysEvent(99, nullptr));
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
    // Once the app is reset, even a known code is refused: it posts nothing and calls no
    // background hook.
    app.reset();
    EXPECT_FALSE(TMBCore::handleSysEvent(2, nullptr));

    EXPECT_EQ(posts, 0u);
    for (auto const& call : RTRecordingPlugin::hookLog())
        EXPECT_NE(call.hook, "onAppEnterBackground");
}

}
