/*
 * Tests how the push plugin hands remote and local notifications to page listeners through
 * PushFixture. remote() feeds a payload to the engine, listen() registers a page callback by type,
 * and deliveries() reads the [id, type, record] triples that the page's execCallback_Push
 * collected. Messages that arrive before a listener of their type are queued, replayed to the
 * first such listener and then cleared, while later ones go to every current listener in
 * registration order. Whether the app is active decides click or receive, and listeners belong to
 * the page that registered them. Version-two records, forced local notifications, launch options
 * and the notification centre delegate each get their own test.
 */
#include "platform/foundation/boxing.h"
#include "platform/foundation/json.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_local_notification.h"
#include "platform/usernotifications/un_user_notification_center.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_sys_event.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/push/tg_push.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/services/push/push_fixture.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;
using pushtest::json;

// The record's "content" is taken from aps.alert, so this minimal payload is enough for most
// tests.
Value alert(std::string const& text) { return Value::dictionary({ { "aps", Value::dictionary({ { "alert", text } }) } }); }

// The callback ids and types of the deliveries, with each record's content.
std::vector<std::string> summary(Value const& deliveries)
{
    std::vector<std::string> lines;
    for (auto const& delivery : deliveries.asArray())
        lines.push_back(delivery[0].asString() + " " + delivery[1].asString() + " " + foundation::writeJson(delivery[2]["content"]));
    return lines;
}

using Delivery = PushFixture;

// How many a queue holds; a queue of none is nil.
std::size_t queued(Ref<foundation::NSArray> const& queue) { return queue ? queue->count() : 0; }

TEST_F(Delivery, ThreeEarlyReceivesReachTheFirstReceiveListenerInOrderAndALaterOneNone)
{
    ASSERT_TRUE(plugin());
    for (char const* text : { "one", "two", "three" })
        remote(alert(text));
    EXPECT_EQ(queued(plugin()->getRemoteMessageWithType("receive")), 3u);

    listen("first");
    listen("second");
    // Only the first receive listener drains the queue, in arrival order. The second one is
    // registered after the queue is empty and gets none of it.
    EXPECT_EQ(summary(deliveries()), (std::vector<std::string> { "first receive \"one\"", "first receive \"two\"", "first receive \"three\"" }));
    EXPECT_FALSE(plugin()->getRemoteMessageWithType("receive"));

    remote(alert("four"));
    // "four" reaches both listeners, so 3 + 2 = 5 lines, and the second listener's line comes
    // last.
    EXPECT_EQ(summary(deliveries()).size(), 5u);
    EXPECT_EQ(summary(deliveries()).back(), "second receive \"four\"");
}

TEST_F(Delivery, OfTwoEarlyClicksOnlyTheSecondReachesAClickListener)
{
    ASSERT_TRUE(plugin());
    uikit::UIApplication::sharedApplication()->simulateResignActive();
    remote(alert("first tap"));
    remote(alert("second tap"));
    // While the app is inactive, each alert counts as a tap. Only the latest one is kept, so
    // "first tap" is dropped and the receive listener gets nothing.
    uikit::UIApplication::sharedApplication()->simulateBecomeActive();

    listen("receiver", "receive");
    listen("clicker", "click");
    EXPECT_EQ(summary(deliveries()), (std::vector<std::string> { "clicker click \"second tap\"" }));
}

TEST_F(Delivery, ASilentMessageArrivingInactiveIsAReceiveAndQueuedAsOne)
{
    ASSERT_TRUE(plugin());
    uikit::UIApplication::sharedApplication()->simulateResignActive();
    // A content-available message is not treated as a tap even while inactive, so it goes only to
    // the receive queue.
    remote(json(R"({"aps": {"content-available": 1}, "n": 1})"));
    EXPECT_EQ(queued(plugin()->getRemoteMessageWithType("receive")), 1u);
    EXPECT_FALSE(plugin()->getRemoteMessageWithType("click"));
}

TEST_F(Delivery, AnyTypeButExactlyClickMeansReceiveAndACallbackIdMustBeText)
{
    // "Click" differs from "click" only in case, and it still counts as receive, as do a numeric
    // type and a missing one.
    listen("upper", "Click");
    listen("number", 3);
    listen("missing", Value());
    start();
    // The call succeeds, but a callback id of 42 is not a text, so nothing is registered and no
    // fourth line appears.
    EXPECT_TRUE(app->exec(*app->mainFrame(), "push", "addEventListener", Value::array({ "main", 42, "receive" })));
    remote(alert("hi"));
    EXPECT_EQ(summary(deliveries()),
        (std::vector<std::string> { "upper receive \"hi\"", "number receive \"hi\"", "missing receive \"hi\"" }));
}

TEST_F(Delivery, ACallbackRegisteredTwiceGetsEachMessageTwice)
{
    listen("twice");
    // Registering the same callback twice is not de-duplicated.
    listen("twice");
    remote(alert("a"));
    EXPECT_EQ(summary(deliveries()), (std::vector<std::string> { "twice receive \"a\"", "twice receive \"a\"" }));
}

TEST_F(Delivery, AListenerBelongsToTheCallingPageAndGoesWhenItCloses)
{
    start();
    // The second page defines its own deliveries array and callback, so its deliveries are read
    // apart from the main page's.
    auto second = app->openFrame(
        "var deliveries = []; var __Mkey__Push__ = { execCallback_Push: function (id, type, record) { deliveries.push([id, type, record]); } };",
        "second");
    ASSERT_TRUE(second);
    // The page names the main page, yet its listener is its own.
    ASSERT_TRUE(app->exec(*second, "push", "addEventListener", Value::array({ app->mainFrame()->frameID(), "cb", "receive" })));
    remote(alert("to second"));
    EXPECT_EQ(summary(deliveries(second.get())), (std::vector<std::string> { "cb receive \"to second\"" }));
    // The main page has no listener yet and so gets nothing.
    EXPECT_TRUE(deliveries().asArray().empty());

    listen("main");
    app->app()->appWindow()->closeFrame(second, { "none", 0 });
    // Closing the page, and letting its teardown run, removes its listener, so "after" reaches
    // only the main page.
    app->runUntilIdle();
    remote(alert("after"));
    EXPECT_EQ(summary(deliveries()), (std::vector<std::string> { "main receive \"after\"" }));
}

TEST_F(Delivery, IdsAndPayloadsReachThePageAsSentWhateverTheyHold)
{
    // The id mixes quotes, a backslash and a closing script tag.
    std::string const id = "it's \"quoted\" \\ </script>";
    listen(id);
    // The alert holds U+2028, a line terminator in older JavaScript source, and the path holds
    // backslashes and quotes. Both must reach the page unchanged.
    auto const payload = Value::dictionary({ { "aps", Value::dictionary({ { "alert", "line\u2028break </script> \\ ' \")}" } }) },
        { "payload", Value::dictionary({ { "path", "C:\\dir\\'x'" } }) } });
    remote(payload);
    auto const got = deliveries();
    ASSERT_EQ(got.asArray().size(), 1u);
    EXPECT_EQ(got[0][0], Value(id));
    // The record carries the alert as content, and it also carries payload and aps whole.
    EXPECT_EQ(got[0][2]["content"], payload["aps"]["alert"]);
    EXPECT_EQ(got[0][2]["payload"], payload["payload"]);
    EXPECT_EQ(got[0][2]["aps"], payload["aps"]);
}

// A burst shares one later turn; a callback that throws is reported and the rest still come, in order.
TEST_F(Delivery, ABurstArrivesInOrderOnALaterTurnPastACallbackThatThrows)
{
    // The replaced handler records each content and throws for "b" and "d".
    options.launchScript = std::string(options.launchScript)
        + "__Mkey__Push__.execCallback_Push = function (id, type, record) {\n"
          "    deliveries.push(record.content);\n"
          "    if (record.content === 'b' || record.content === 'd')\n"
          "        throw new Error('handler ' + record.content);\n"
          "};\n";
    listen("cb");
    for (auto const* text : { "a", "b", "c", "d", "e" })
        TMBCore::handleSysEvent(TMBCoreSysEventRemoteNotification, foundation::box(alert(text)));
    EXPECT_EQ(deliveries(), Value::array({ "a", "b", "c", "d", "e" }));
    std::vector<std::string> errors;
    // Each thrown error shows in the console as an error line prefixed "Uncaught", and delivery
    // carries on past it.
    for (auto const& line : app->recorder().consoleLines()) {
        if (line.level == "error")
            errors.push_back(line.text);
    }
    EXPECT_EQ(errors, (std::vector<std::string> { "Uncaught handler b", "Uncaught handler d" }));
}

TEST_F(Delivery, VersionTwoRecordsTakeTheMessagesKeysAndTheirApsData)
{
    listen("cb");
    remote(json(R"({"aps": {"alert": "A", "kavopush_version": "2", "kavopush_data": {"path": "/news", "force_notification": false}}})"));
    remote(json(R"({"aps": {"alert": "B", "kavopush_version": 2}, "kavopush_version": 2, "title": "Own", "path": "/p"})"));
    auto const got = deliveries();
    ASSERT_EQ(got.asArray().size(), 2u);
    // When the version sits only in aps, content comes from the alert and path and
    // force_notification from kavopush_data. The record's aps keeps only the alert, and the title
    // defaults to "Demo".
    EXPECT_EQ(got[0][2], json(R"({"title": "Demo", "content": "A", "payload": null, "aps": {"alert": "A"}, "type": "receive",
        "kavopush_version": "2", "force_notification": false, "path": "/news"})"));
    // When the message itself carries kavopush_version, title, content, path and
    // force_notification come from the message's own keys. Content is therefore null although aps
    // has an alert, and aps is kept as sent.
    EXPECT_EQ(got[1][2], json(R"({"title": "Own", "content": null, "payload": null, "type": "receive", "kavopush_version": 2,
        "force_notification": null, "path": "/p", "aps": {"alert": "B", "kavopush_version": 2}})"));
}

TEST_F(Delivery, AForcedVersionTwoMessageBecomesALocalNotificationWhoseTapReachesTheClickListener)
{
    listen("receiver", "receive");
    listen("clicker", "click");
    auto application = uikit::UIApplication::sharedApplication();
    remote(json(R"({"kavopush_version": 2, "force_notification": true, "path": "/deal", "title": "Sale", "content": "Now",
        "payload": {"id": 7}})"));
    // A forced message is not delivered on arrival. It fires a local notification whose title and
    // body come from the message.
    EXPECT_TRUE(deliveries().asArray().empty());
    ASSERT_EQ(application->firedLocalNotifications().size(), 1u);
    auto const notification = application->firedLocalNotifications()[0];
    EXPECT_EQ(notification->alertTitle(), "Sale");
    EXPECT_EQ(notification->alertBody(), "Now");

    // The tap, as the application delegate forwards it.
    application->simulateNotificationTap([&] { TMBCore::handleSysEvent(TMBCoreSysEventLocalNotification, notification); });
    auto const got = deliveries();
    ASSERT_EQ(got.asArray().size(), 1u);
    EXPECT_EQ(got[0][0], Value("clicker"));
    // The tap reaches only the click listener, with the version-two keys kept, aps null and type
    // "click".
    EXPECT_EQ(got[0][2], json(R"({"title": "Sale", "content": "Now", "payload": {"id": 7}, "aps": null, "type": "click",
        "kavopush_version": 2, "force_notification": true, "path": "/deal"})"));
}

TEST_F(Delivery, ARemoteNotificationInTheLaunchOptionsIsQueuedAsAClick)
{
    start();
    // The app was launched from the notification: the engine holds it in its launch options.
    TMBCore::destoryEngine();
    auto const payload = alert("launched");
    TMBCore::initEngineWihtOptions(foundation::NSDictionary::create({ { uikit::UIApplicationLaunchOptionsRemoteNotificationKey,
                                       foundation::box(payload) } }),
        0, nullptr);
    TMBCore::Instance()->start();
    app->runUntilIdle();
    listen("clicker", "click");
    // The launch notification is queued as a click and replayed to the first click listener.
    EXPECT_EQ(summary(deliveries()), (std::vector<std::string> { "clicker click \"launched\"" }));
    EXPECT_EQ(TMBCore::Instance()->cmd()->push(), 0);
}

TEST_F(Delivery, AsTheCentresDelegateItTakesRemoteNotificationsAndLetsLocalOnesShow)
{
    listen("receiver", "receive");
    listen("clicker", "click");
    auto center = usernotifications::UNUserNotificationCenter::currentNotificationCenter();
    std::vector<unsigned long> presented;
    auto const remember = [&](unsigned long options) { presented.push_back(options); };
    // A remote notification is taken as a receive and presented with no options (0), so the system
    // shows nothing for it.
    plugin()->willPresentNotification(center, usernotifications::UNUserNotificationCenter::remoteNotification(alert("pushed")), remember);

    auto content = objc::make<usernotifications::UNNotificationContent>();
    content->setTitle("Reminder");
    content->setSubtitle("Soon");
    content->setBody("Stand up");
    content->setUserInfo(json(R"({"payload": {"k": 1}})"));
    auto local = usernotifications::UNNotification::create(
        usernotifications::UNNotificationRequest::requestWithIdentifier("local", content, nullptr), 0);
    // A local notification is presented with options 7, so it shows, and it is not delivered when
    // presented.
    plugin()->willPresentNotification(center, local, remember);
    EXPECT_EQ(presented, (std::vector<unsigned long> { 0, 7 }));

    int responded = 0;
    plugin()->didReceiveNotificationResponse(center,
        usernotifications::UNNotificationResponse::create(local, usernotifications::UNNotificationDefaultActionIdentifier),
        [&] { ++responded; });
    // The completion handler runs exactly once per response.
    EXPECT_EQ(responded, 1);
    auto const got = deliveries();
    ASSERT_EQ(got.asArray().size(), 2u);
    EXPECT_EQ(got[0][1], Value("receive"));
    EXPECT_EQ(got[0][2]["content"], Value("pushed"));
    EXPECT_EQ(got[1][0], Value("clicker"));
    // Tapping the local notification gives a click record built from its content: title, subtitle,
    // body as content, payload from userInfo, and aps null.
    EXPECT_EQ(got[1][2], json(R"({"title": "Reminder", "content": "Stand up", "payload": {"k": 1}, "aps": null, "subtitle": "Soon"})"));
}

TEST_F(Delivery, ALocalNotificationNobodyListensToIsQueuedAndReplayed)
{
    ASSERT_TRUE(plugin());
    auto notification = objc::make<uikit::UILocalNotification>();
    notification->setAlertBody("Later");
    notification->setUserInfo(json(R"({"payload": "p"})"));
    // The app is active and no one is listening, so the notification is queued as a receive.
    TMBCore::handleSysEvent(TMBCoreSysEventLocalNotification, notification);
    EXPECT_EQ(queued(plugin()->getLocalMessageWithType("receive")), 1u);
    listen("cb");
    auto const got = deliveries();
    ASSERT_EQ(got.asArray().size(), 1u);
    // With no title set, the record's title defaults to "Demo".
    EXPECT_EQ(got[0][2], json(R"({"title": "Demo", "content": "Later", "payload": "p", "aps": null})"));
    EXPECT_FALSE(plugin()->getLocalMessageWithType("receive"));
}

// A push platform's service reaches the queues and the entry points by name.
TEST_F(Delivery, TheQueuesAndThePlatformsEntryPointsAnswerByName)
{
    // Holding the plugin as a plain object makes each call below go through its selector name.
    Ref<NSObject> const push(plugin());
    uikit::UIApplication::sharedApplication()->simulateResignActive();
    objc::send<void>(push, "dispatchEvent:withPayload:", true, foundation::box(json(R"({"n": 1})")));
    objc::send<void>(push, "dispatchEvent:withPayload:", false, foundation::box(json(R"({"n": 2})")));
    objc::send<void>(push, "dispatchEvent:standardPayload:", true, foundation::box(alert("three")));
    auto const receives = objc::send<Ref<foundation::NSArray>>(push, "getRemoteMessageWithType:", std::string("receive"));
    // Both withPayload dispatches land in the receive queue whatever the flag, in dispatch order.
    ASSERT_EQ(queued(receives), 2u);
    EXPECT_EQ(foundation::unbox(receives->objectAtIndex(0)), json(R"({"n": 1})"));
    // The standard alert sent while inactive lands in the click queue.
    EXPECT_EQ(queued(objc::send<Ref<foundation::NSArray>>(push, "getRemoteMessageWithType:", std::string("click"))), 1u);

    // Clearing one type leaves the other queue intact, and clearRemoteMessage empties both.
    objc::send<void>(push, "clearRemoteMessageWithType:", std::string("receive"));
    EXPECT_FALSE(objc::send<Ref<foundation::NSArray>>(push, "getRemoteMessageWithType:", std::string("receive")));
    EXPECT_EQ(queued(objc::send<Ref<foundation::NSArray>>(push, "getRemoteMessageWithType:", std::string("click"))), 1u);
    objc::send<void>(push, "clearRemoteMessage");
    EXPECT_FALSE(objc::send<Ref<foundation::NSArray>>(push, "getRemoteMessageWithType:", std::string("click")));

    auto notification = objc::make<uikit::UILocalNotification>();
    notification->setAlertBody("Later");
    // The app is still inactive, so the local notification is queued as a click.
    TMBCore::handleSysEvent(TMBCoreSysEventLocalNotification, notification);
    auto const local = objc::send<Ref<foundation::NSArray>>(push, "getLocalMessageWithType:", std::string("click"));
    ASSERT_EQ(queued(local), 1u);
    // The local queue holds the notification object itself, not a dictionary made from it.
    EXPECT_EQ(local->objectAtIndex(0), Ref<NSObject>(notification));
    // Clearing the receive queue leaves the click queue as it was.
    objc::send<void>(push, "clearLocalMessageWithType:", std::string("receive"));
    EXPECT_EQ(queued(objc::send<Ref<foundation::NSArray>>(push, "getLocalMessageWithType:", std::string("click"))), 1u);
    objc::send<void>(push, "clearLocalMessage");
    EXPECT_FALSE(objc::send<Ref<foundation::NSArray>>(push, "getLocalMessageWithType:", std::string("click")));
    EXPECT_FALSE(objc::send<Ref<NSObject>>(push, "getPushServer"));
    objc::send<void>(push, "handleRemoteNotification:", foundation::box(json("{}")));
    uikit::UIApplication::sharedApplication()->simulateBecomeActive();
    // No listener is registered, so after all these calls the page has received nothing.
    EXPECT_TRUE(deliveries().asArray().empty());
}

}
