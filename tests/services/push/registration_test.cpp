/*
 * Tests how the push service registers for remote notifications, hands device tokens to its
 * delegate set and the client info, caches notification settings as authorization strings, and
 * passes the notification centre's handlers to its members. The fixture registers three helper
 * classes with the runtime before any app starts. RTPushMember records tokens and answers the
 * centre with its own options. TGPushServerAct counts registrations. RTPlatformPush is a TGPush
 * whose push server is that counting object. `settle` drains background work and then the main
 * loop, so settings reads answered on the settings queue are visible to the test.
 */
#include "platform/dispatch/background_work.h"
#include "platform/dispatch/main_loop.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_local_notification.h"
#include "platform/usernotifications/un_user_notification_center.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/push/tg_push.h"
#include "services/push/tg_push_server.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/services/push/push_fixture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using foundation::PermissionStatus;
using foundation::Value;
using usernotifications::UNUserNotificationCenter;

// A member of the push service's delegate set: it hears the token and answers the centre's
// handlers with its own options.
class RTPushMember : public NSObject {
    OBJC_CLASS(RTPushMember, NSObject)
public:
    // The selectors are the ones the push service sends to its members, so the runtime can reach
    // these member functions by name.
    static void defineMethods(objc::ClassBuilder<RTPushMember>& b)
    {
        b.method("onRevDeviceToken:", &RTPushMember::onRevDeviceToken);
        b.method("userNotificationCenter:willPresentNotification:withCompletionHandler:", &RTPushMember::willPresent);
        b.method("userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:", &RTPushMember::didReceive);
    }
    RTPushMember() = default;
    void onRevDeviceToken(Ref<NSObject> token) { tokens.push_back(token); }
    void willPresent(Ref<UNUserNotificationCenter>, Ref<usernotifications::UNNotification>, std::function<void(unsigned long)> handler)
    {
        // Passing `options` to the handler lets a test see which member's value reached the
        // centre.
        handler(options);
    }
    void didReceive(Ref<UNUserNotificationCenter>, Ref<usernotifications::UNNotificationResponse>, std::function<void()> handler) { handler(); }

    unsigned long options { 0 };
    std::vector<Ref<NSObject>> tokens;
};

OBJC_DEFINE_CLASS(RTPushMember)

// A push platform's service, found by its class name.
class TGPushServerAct : public NSObject {
    OBJC_CLASS(TGPushServerAct, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGPushServerAct>& b)
    {
        b.method("registerForRemoteNotificationTypes", &TGPushServerAct::registerForRemoteNotificationTypes);
    }
    TGPushServerAct() = default;
    // One test checks this count rising from 1 to 2 across two asynchronous client info calls.
    void registerForRemoteNotificationTypes() { ++registrations; }
    int registrations { 0 };
};

OBJC_DEFINE_CLASS(TGPushServerAct)

// The push plugin of a push platform: its service is the platform's.
class RTPlatformPush : public TGPush {
    OBJC_CLASS(RTPlatformPush, TGPush)
public:
    static void defineMethods(objc::ClassBuilder<RTPlatformPush>&) { }
    RTPlatformPush() = default;
    // Returns the static object, so the plugin registers with whatever the test put there before
    // `start`.
    Ref<NSObject> getPushServer() override { return platform; }
    static inline Ref<TGPushServerAct> platform;
};

OBJC_DEFINE_CLASS(RTPlatformPush)

class Registration : public PushFixture {
protected:
    Registration()
    {
        // Registration comes before `start`, so the app can create RTPlatformPush by the name
        // given in `options.plugins`.
        objc::registerClass<RTPushMember>();
        objc::registerClass<TGPushServerAct>();
        objc::registerClass<RTPlatformPush>();
    }

    Ref<TGPushServer> server() { return objc::ref_cast<TGPushServer>(TMBCore::Instance()->pushServer()); }

    // Waits for the settings queue's answers.
    void settle()
    {
        // Background work goes first because its answers are posted to the main loop; running the
        // loop first would miss them.
        dispatch::waitForBackgroundWork();
        app->runUntilIdle();
    }

    static std::string text(Ref<NSObject> const& answer)
    {
        auto string = objc::ref_cast<foundation::NSString>(answer);
        // A null or non-string answer becomes "nil", so expectations can compare plain strings.
        return string ? string->string() : "nil";
    }
};

TEST_F(Registration, RunsOnceAtTheEnginesStartAsksForPermissionAndMakesTheServiceTheCentresDelegate)
{
    // With the status undetermined and the user answering the ask, registration must prompt, and
    // `prompts()` records "notifications".
    foundation::DevicePermissions::shared().set(foundation::kNotificationsPermission, PermissionStatus::notDetermined);
    foundation::DevicePermissions::shared().setAsk(foundation::kNotificationsPermission, { .byUser = true });
    start();
    auto application = uikit::UIApplication::sharedApplication();
    ASSERT_TRUE(server());
    EXPECT_EQ(application->remoteNotificationRegistrations(), 1);
    EXPECT_EQ(UNUserNotificationCenter::currentNotificationCenter()->delegate(), Ref<NSObject>(server()));
    EXPECT_EQ(foundation::DevicePermissions::shared().prompts(), std::vector<std::string> { "notifications" });

    // A second registration call on the server leaves the count at 1, so registration happens only
    // once.
    server()->registerForRemoteNotificationTypes();
    EXPECT_EQ(application->remoteNotificationRegistrations(), 1);
}

TEST_F(Registration, WaitsWhenTheSettingsDelayIt)
{
    foundation::DevicePermissions::shared().set(foundation::kNotificationsPermission, PermissionStatus::notDetermined);
    foundation::DevicePermissions::shared().setAsk(foundation::kNotificationsPermission, { .byUser = true });
    // With `delayRegisterPush` set, starting neither registers, prompts nor sets the centre's
    // delegate.
    options.settings = Value::dictionary({ { "delayRegisterPush", true } });
    start();
    ASSERT_TRUE(server());
    EXPECT_EQ(uikit::UIApplication::sharedApplication()->remoteNotificationRegistrations(), 0);
    EXPECT_TRUE(foundation::DevicePermissions::shared().prompts().empty());
    EXPECT_FALSE(UNUserNotificationCenter::currentNotificationCenter()->delegate());
}

TEST_F(Registration, TheTokenReachesTheMembersAndTheClientInfoAsLowercaseHex)
{
    start();
    auto member = objc::make<RTPushMember>();
    server()->multiDelegate()->addDelegate(member);
    auto info = app->execSync(*app->mainFrame(), "push", "getClientInfo", Value::array({}));
    ASSERT_TRUE(info && *info);
    // Before any token has arrived, the client info holds an empty token.
    EXPECT_EQ(**info, Value::dictionary({ { "token", "" } }));

    // Each byte becomes two lowercase hex digits, and zero is kept: 0x0a, 0x1b, 0xff, 0x00 gives
    // "0a1bff00".
    auto token = foundation::NSData::create({ 0x0a, 0x1b, 0xff, 0x00 });
    TMBCore::handleSysEvent(TMBCoreSysEventDeviceToken, token);
    EXPECT_EQ(member->tokens, std::vector<Ref<NSObject>> { token });
    info = app->execSync(*app->mainFrame(), "push", "getClientInfo", Value::array({}));
    ASSERT_TRUE(info && *info);
    EXPECT_EQ(**info, Value::dictionary({ { "token", "0a1bff00" } }));

    auto error = foundation::NSError::create({ "NSCocoaErrorDomain", 3010, "no service" });
    // A registration error is kept by the server as `pushErrorInfo`.
    TMBCore::handleSysEvent(TMBCoreSysEventRegRemoteNotificationsError, error);
    EXPECT_EQ(server()->pushErrorInfo(), Ref<NSObject>(error));
}

TEST_F(Registration, TheAsynchronousClientInfoHasNoPushPlatformAndClearKeepsTheScheduledNotifications)
{
    start();
    // Plain TGPush has no platform, so the single answer is status 2 with code -1 and "no push
    // platform".
    auto answers = app->call(*app->mainFrame(), "push", "getClientInfoAsync", Value::array({ "cb" }), "cb");
    ASSERT_TRUE(answers);
    ASSERT_EQ(answers->size(), 1u);
    EXPECT_EQ((*answers)[0].status(), 2);
    EXPECT_EQ((*answers)[0].message(), Value::dictionary({ { "code", -1 }, { "message", "no push platform" } }));

    auto application = uikit::UIApplication::sharedApplication();
    auto later = objc::make<uikit::UILocalNotification>();
    // A notification due 60 seconds later must survive `clear`, which only sets the badge, to 1
    // and then 0.
    later->setFireDate(dispatch::MainLoop::main().now() + 60);
    application->scheduleLocalNotification(later);
    ASSERT_TRUE(app->exec(*app->mainFrame(), "push", "clear", Value::array({})));
    EXPECT_EQ(application->badgeNumbersSet(), (std::vector<foundation::NSInteger> { 1, 0 }));
    ASSERT_EQ(application->scheduledLocalNotifications()->count(), 1u);
    EXPECT_EQ(application->scheduledLocalNotifications()->objectAtIndex(0), Ref<NSObject>(later));
}

// With a push platform the asynchronous client info registers with it, and answers once the
// token came: at once when it had, else when it comes, to the page that asked.
TEST_F(Registration, TheAsynchronousClientInfoOfAPushPlatformAnswersWhenTheTokenCame)
{
    // The static is set before `start` because the plugin reads its push server through the
    // override.
    RTPlatformPush::platform = objc::make<TGPushServerAct>();
    options.plugins = { { "push", "RTPlatformPush" } };
    start();
    auto push = objc::ref_cast<RTPlatformPush>(plugin());
    ASSERT_TRUE(push);
    ASSERT_TRUE(app->exec(*app->mainFrame(), "push", "getClientInfoAsync", Value::array({ "early" })));
    app->runUntilIdle();
    EXPECT_EQ(RTPlatformPush::platform->registrations, 1);
    // Reads the recorder's results for the main frame under one callback id.
    auto const answered = [&](char const* id) { return app->recorder().resultsFor(app->mainFrame()->frameID(), id); };
    EXPECT_TRUE(answered("early").empty()) << "waits for the token";

    // The platform's service puts the plugin in the push service's delegate set.
    server()->multiDelegate()->addDelegate(Ref<NSObject>(push));
    // Two bytes 0x0a, 0x1b become "0a1b"; the waiting "early" request is answered once the token
    // reaches the plugin as a member.
    TMBCore::handleSysEvent(TMBCoreSysEventDeviceToken, foundation::NSData::create({ 0x0a, 0x1b }));
    app->runUntilIdle();
    ASSERT_EQ(answered("early").size(), 1u);
    EXPECT_EQ(answered("early")[0].status(), 1);
    EXPECT_EQ(answered("early")[0].message(), Value::dictionary({ { "token", "0a1b" } }));

    // Once a token is known, a new request is answered at once but still registers again, so the
    // count becomes 2.
    ASSERT_TRUE(app->exec(*app->mainFrame(), "push", "getClientInfoAsync", Value::array({ "late" })));
    app->runUntilIdle();
    EXPECT_EQ(RTPlatformPush::platform->registrations, 2);
    ASSERT_EQ(answered("late").size(), 1u);
    EXPECT_EQ(answered("late")[0].message(), Value::dictionary({ { "token", "0a1b" } }));
    EXPECT_EQ(answered("early").size(), 1u) << "answered once";
    // Clears the static so it no longer holds this test's object.
    RTPlatformPush::platform = nullptr;
}

// One row per permission status and alert, badge and sound settings given to the centre, with the
// four strings expected after a read.
struct SettingsCase {
    char const* label;
    PermissionStatus status;
    foundation::NSInteger alert, badge, sound;
    char const* authorization;
    char const* alertText;
    char const* badgeText;
    char const* soundText;
};

TEST_F(Registration, SettingsMapToTheAuthorizationStrings)
{
    start();
    // Nothing is known before the first read has answered.
    foundation::DevicePermissions::shared().set(foundation::kNotificationsPermission, PermissionStatus::authorized);
    // Clearing the process state removes cached answers, so before the next read the authorization
    // reads back as "nil".
    TGPush::resetProcessState();
    EXPECT_EQ(text(objc::sendClass<Ref<NSObject>>("TGPush", "notificationAuthorized")), "nil");
    // Per setting, 2 maps to "authorized" and 0 or 1 to "denied"; the overall string follows the
    // permission, with provisional giving "notDetermined". In the last row, 5, -1 and 3 keep the
    // provisional row's "authorized" strings.
    for (auto const& item : {
             SettingsCase { "authorized", PermissionStatus::authorized, 2, 1, 0, "authorized", "authorized", "denied", "denied" },
             SettingsCase { "denied", PermissionStatus::denied, 1, 2, 2, "denied", "denied", "authorized", "authorized" },
             SettingsCase { "undetermined", PermissionStatus::notDetermined, 0, 0, 0, "notDetermined", "denied", "denied", "denied" },
             SettingsCase { "provisional", PermissionStatus::provisional, 2, 2, 2, "notDetermined", "authorized", "authorized", "authorized" },
             // An unknown setting keeps the string of the read before.
             SettingsCase { "unknown_settings", PermissionStatus::authorized, 5, -1, 3, "authorized", "authorized", "authorized", "authorized" },
         }) {
        SCOPED_TRACE(item.label);
        foundation::DevicePermissions::shared().set(foundation::kNotificationsPermission, item.status);
        UNUserNotificationCenter::setSettings(item.alert, item.badge, item.sound);
        // The refresh only queues a read; `settle` waits for its answer before the strings are
        // checked.
        TGPush::refreshPushAuthored();
        settle();
        EXPECT_EQ(text(objc::sendClass<Ref<NSObject>>("TGPush", "notificationAuthorized")), item.authorization);
        EXPECT_EQ(text(TGPush::notificationAlertAuthorized()), item.alertText);
        EXPECT_EQ(text(TGPush::notificationBadgeAuthorized()), item.badgeText);
        EXPECT_EQ(text(TGPush::notificationSoundAuthorized()), item.soundText);
    }
}

TEST_F(Registration, SettingsAnswerOffTheMainThread)
{
    start();
    // Atomics, because the completion handler writes them off the main thread.
    std::atomic<int> answers { 0 };
    std::atomic<bool> onMain { false };
    UNUserNotificationCenter::currentNotificationCenter()->getNotificationSettingsWithCompletionHandler([&](auto) {
        onMain = dispatch::MainLoop::main().isMainThread();
        ++answers;
    });
    settle();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(onMain);
}

TEST_F(Registration, WhetherAlertsAreSupportedAnswersTheReadBeforeIt)
{
    start();
    // Each call answers from the read before it and starts a new read: first false, then true from
    // settings 2, then false from settings 1.
    UNUserNotificationCenter::setSettings(2, 2, 2);
    EXPECT_FALSE(TGPush::isUserNotificationSettingSupportAlert());
    settle();
    UNUserNotificationCenter::setSettings(1, 2, 2);
    EXPECT_TRUE(TGPush::isUserNotificationSettingSupportAlert());
    settle();
    EXPECT_FALSE(TGPush::isUserNotificationSettingSupportAlert());
    settle();
}

TEST_F(Registration, EachCentreHandlerIsCalledOnceWithNoneOneOrTwoMembers)
{
    start();
    auto center = UNUserNotificationCenter::currentNotificationCenter();
    auto const payload = Value::dictionary({ { "aps", Value::dictionary({ { "alert", "hi" } }) } });
    std::vector<Ref<RTPushMember>> members;
    // With no members the foreground handler gets 0. With members holding 5 and 6 it gets 5 and is
    // still called once. A tap always completes once.
    for (auto [count, expected] : { std::pair { 0, 0ul }, std::pair { 1, 5ul }, std::pair { 2, 5ul } }) {
        SCOPED_TRACE(count);
        while (static_cast<int>(members.size()) < count) {
            auto member = objc::make<RTPushMember>();
            // The first member gets 5 and the second 6, so the results show which member's options
            // were used.
            member->options = 5 + members.size();
            server()->multiDelegate()->addDelegate(member);
            members.push_back(member);
        }
        EXPECT_EQ(center->deliverRemoteInForeground(payload)->calls, std::vector<foundation::NSUInteger> { expected });
        EXPECT_EQ(center->tapRemote(payload)->calls, std::vector<foundation::NSUInteger> { 0 });
    }
}

TEST_F(Registration, TheDelegateSetHoldsItsMembersWeaklyAndOnce)
{
    start();
    auto set = server()->multiDelegate();
    auto kept = objc::make<RTPushMember>();
    {
        auto gone = objc::make<RTPushMember>();
        set->addDelegate(gone);
        set->addDelegate(kept);
        set->addDelegate(kept);
        EXPECT_EQ(set->count(), 2u);
    }
    EXPECT_EQ(set->count(), 1u);
    auto token = foundation::NSData::create({ 1 });
    // The token still reaches the remaining member exactly once.
    TMBCore::handleSysEvent(TMBCoreSysEventDeviceToken, token);
    EXPECT_EQ(kept->tokens, std::vector<Ref<NSObject>> { token });
}

}
