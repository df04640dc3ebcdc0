/*
 * Checks that the shell's application delegate forwards each system event to the engine class as a
 * numeric code plus the event's object, as seen through EngineTap. A table of delegate events
 * calls each delegate method directly, as the application would. Each case collects the object it
 * sent and any answer given by return value or completion. Each expects exactly one engine event,
 * not addressed to the instance, carrying that same object. Further tests drive the simulated
 * application for URL opening, the life cycle, a fetch delivery and a memory warning. They check
 * the code sequence and the payload shape. launch() clears the tap, so only events from a test's
 * own actions count.
 */
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/send.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/ns_user_activity.h"
#include "platform/uikit/ui_application_shortcut_item.h"
#include "platform/uikit/ui_local_notification.h"
#include "tests/app/support/app_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace uikit;
using foundation::NSURL;
using foundation::NSUserActivity;
using foundation::NSUserActivityTypeBrowsingWeb;
using apptest::EngineTap;

namespace {

// The object handed to the delegate; it is compared by identity with the object the engine
// received.
struct Sent {
    Ref<NSObject> object;
    // What the delegate method answered or passed to its completion, when it does either.
    std::optional<bool> answer;
};

// One delegate event: its test name, the code the engine event must carry, and the answer
// expected, left empty for methods that answer nothing.
struct DelegateEventCase {
    char const* name;
    int code;
    // Calls the delegate method as the application would.
    std::function<Sent(NSObject* delegate, Ref<UIApplication> const&)> call;
    std::optional<bool> expectedAnswer;
};

void PrintTo(DelegateEventCase const& c, std::ostream* os) { *os << c.name; }

// Life-cycle methods carry only the application, so the returned Sent is empty and the engine
// event's object must equal an empty Ref.
Sent lifeCycle(NSObject* delegate, Ref<UIApplication> const& application, char const* selector)
{
    objc::send(delegate, selector, application);
    return {};
}

std::vector<DelegateEventCase> delegateEventCases()
{
    return {
        { "EnterBackground", 2, [](NSObject* d, auto const& a) { return lifeCycle(d, a, "applicationDidEnterBackground:"); }, {} },
        { "WillEnterForeground", 3, [](NSObject* d, auto const& a) { return lifeCycle(d, a, "applicationWillEnterForeground:"); }, {} },
        { "WillResignActive", 15, [](NSObject* d, auto const& a) { return lifeCycle(d, a, "applicationWillResignActive:"); }, {} },
        { "DidBecomeActive", 16, [](NSObject* d, auto const& a) { return lifeCycle(d, a, "applicationDidBecomeActive:"); }, {} },
        { "ShortcutItem", 14,
            [](NSObject* d, auto const& a) {
                auto item = objc::make<UIApplicationShortcutItem>("scan", "Scan");
                // Stays empty if the delegate never calls the completion, so skipping it fails the
                // expected true; the completion must run during the send, since the value is read
                // right after.
                std::optional<bool> completed;
                std::function<void(bool)> completion = [&](bool succeeded) { completed = succeeded; };
                objc::send(d, "application:performActionForShortcutItem:completionHandler:", a, item, completion);
                return Sent { item, completed };
            },
            true },
        { "ContinueUserActivity", 21,
            [](NSObject* d, auto const& a) {
                auto activity = objc::make<NSUserActivity>(NSUserActivityTypeBrowsingWeb);
                // The case answers true only when the delegate returns YES and also calls the
                // restoration handler with nil; an uncalled handler leaves this false.
                bool restoredNil = false;
                std::function<void(Ref<foundation::NSArray>)> restoration = [&](Ref<foundation::NSArray> objects) {
                    restoredNil = !objects;
                };
                bool const answered = objc::send<bool>(d, "application:continueUserActivity:restorationHandler:", a,
                    activity, restoration);
                return Sent { activity, answered && restoredNil };
            },
            true },
        { "DeviceToken", 8,
            [](NSObject* d, auto const& a) {
                // Any non-empty bytes will do; only the object's identity is checked.
                auto token = foundation::NSData::create({ 0x0a, 0xff });
                objc::send(d, "application:didRegisterForRemoteNotificationsWithDeviceToken:", a, token);
                return Sent { token, {} };
            },
            {} },
        { "RegistrationError", 9,
            [](NSObject* d, auto const& a) {
                auto error = foundation::NSError::create({ "NSCocoaErrorDomain", 3010, "no service" });
                objc::send(d, "application:didFailToRegisterForRemoteNotificationsWithError:", a, error);
                return Sent { error, {} };
            },
            {} },
        { "RemoteNotification", 7,
            [](NSObject* d, auto const& a) {
                // A payload with an empty "aps" dictionary, the shape of a remote notification.
                auto info = foundation::NSDictionary::create({ { "aps", foundation::NSDictionary::create() } });
                objc::send(d, "application:didReceiveRemoteNotification:", a, info);
                return Sent { info, {} };
            },
            {} },
        { "LocalNotification", 6,
            [](NSObject* d, auto const& a) {
                auto notification = objc::make<UILocalNotification>();
                objc::send(d, "application:didReceiveLocalNotification:", a, notification);
                return Sent { notification, {} };
            },
            {} },
    };
}

class ShellDelegateEvents : public apptest::AppFixture, public ::testing::WithParamInterface<DelegateEventCase> { };

TEST_P(ShellDelegateEvents, ReachTheEngineClassWithTheirCodeAndObject)
{
    launch();
    auto const& event = GetParam();
    // The raw delegate pointer is passed because the table's calls take NSObject*.
    Sent const sent = event.call(delegate().get(), application);

    // Exactly one engine event per delegate call; a duplicate forward would fail here.
    ASSERT_EQ(EngineTap::events().size(), 1u);
    auto const& received = EngineTap::events()[0];
    // These events go to the engine class, not to an engine instance.
    EXPECT_FALSE(received.toInstance);
    EXPECT_EQ(received.code, event.code);
    EXPECT_EQ(received.object, sent.object);
    EXPECT_EQ(sent.answer, event.expectedAnswer);
}

INSTANTIATE_TEST_SUITE_P(Table, ShellDelegateEvents, ::testing::ValuesIn(delegateEventCases()),
    [](auto const& info) { return std::string(info.param.name); });

class ShellEvents : public apptest::AppFixture { };

TEST_F(ShellEvents, AnOpenedURLArrivesAsOneArrayOfURLThenOptions)
{
    launch();
    auto url = NSURL::URLWithString("vexa://open?page=2");
    auto options = foundation::NSDictionary::create({ { "source", foundation::NSString::create("mail") } });

    // The simulated open returns the delegate's answer, which must be YES.
    EXPECT_TRUE(application->simulateOpenURL(url, options));

    // One event with code 5 whose object is a two-element array: the same URL object first, then
    // the same options dictionary.
    ASSERT_EQ(EngineTap::codes(), std::vector<int> { 5 });
    auto pair = objc::ref_cast<foundation::NSArray>(EngineTap::events()[0].object);
    ASSERT_TRUE(pair);
    ASSERT_EQ(pair->count(), 2u);
    EXPECT_EQ(pair->objectAtIndex(0), url);
    EXPECT_EQ(pair->objectAtIndex(1), options);
}

TEST_F(ShellEvents, TheApplicationsLifeCycleArrivesInItsOrder)
{
    launch();
    application->simulateEnterBackground();
    application->simulateEnterForeground();
    // Going to the background and back yields resign active (15), enter background (2), will enter
    // foreground (3), then become active (16).
    EXPECT_EQ(EngineTap::codes(), (std::vector<int> { 15, 2, 3, 16 }));
}

TEST_F(ShellEvents, AFetchDeliveryReachesTheEngineOnceAndItsHandlerOnceWithNewData)
{
    launch();
    // calls records each result passed to the fetch completion handler.
    auto const calls = application->simulateRemoteNotification(foundation::Value::dictionary({ { "n", 1 } }));
    ASSERT_EQ(EngineTap::codes(), std::vector<int> { 7 });
    EXPECT_EQ(foundation::unbox(EngineTap::events()[0].object), foundation::Value::dictionary({ { "n", 1 } }));
    // The handler is called exactly once, with NewData.
    EXPECT_EQ(calls->results, std::vector<foundation::NSUInteger> { UIBackgroundFetchResultNewData });
}

TEST_F(ShellEvents, AMemoryWarningGoesToTheEngineInstance)
{
    launch();
    application->simulateMemoryWarning();
    ASSERT_EQ(EngineTap::codes(), std::vector<int> { 10 });
    // The memory warning is the event here that goes to the engine instance, and it carries no
    // object.
    EXPECT_TRUE(EngineTap::events()[0].toInstance);
    EXPECT_FALSE(EngineTap::events()[0].object);
}

}
