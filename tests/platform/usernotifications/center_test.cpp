/*
 * Tests UNUserNotificationCenter in a fresh process with UIKit and the notification classes
 * registered. Requests with time triggers wait on the virtual clock, and a new request with the
 * same identifier replaces a pending one. A denied permission yields an error. In the foreground,
 * the delegate chooses what shows; otherwise a presenter callback shows the notification and a tap
 * reaches the delegate. Authorization goes through the device permission prompt, settings answer
 * off the main thread, time intervals must be positive, and attachments move into the centre's own
 * store.
 */
#include "platform/device/device_permissions.h"
#include "platform/dispatch/background_work.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_application.h"
#include "platform/usernotifications/register_usernotifications_classes.h"
#include "platform/usernotifications/un_user_notification_center.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

using namespace usernotifications;
using foundation::PermissionStatus;

// A delegate that lets foreground notifications show, or not, and records what it heard.
class UNTestDelegate : public NSObject {
    OBJC_CLASS(UNTestDelegate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UNTestDelegate>& b)
    {
        // The centre reaches the delegate only through these selectors. Registering the class
        // binds each selector to its member function.
        b.method("userNotificationCenter:willPresentNotification:withCompletionHandler:", &UNTestDelegate::willPresent);
        b.method("userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:", &UNTestDelegate::didReceive);
    }
    UNTestDelegate() = default;
    // The handler is answered twice on purpose, so that a test can check that a second answer does
    // not present a second time.
    void willPresent(Ref<UNUserNotificationCenter>, Ref<UNNotification> notification, std::function<void(unsigned long)> handler)
    {
        presented.push_back(notification->request()->identifier());
        handler(options);
        handler(options);
    }
    void didReceive(Ref<UNUserNotificationCenter>, Ref<UNNotificationResponse> response, std::function<void()> handler)
    {
        responses.push_back(response->actionIdentifier());
        handler();
    }
    // The default of none keeps foreground notifications hidden until a test sets another option.
    unsigned long options { UNNotificationPresentationOptionNone };
    std::vector<std::string> presented;
    std::vector<std::string> responses;
};

OBJC_DEFINE_CLASS(UNTestDelegate)

class NotificationCenter : public testsupport::FreshProcessFixture {
protected:
    NotificationCenter()
    {
        uikit::registerUIKitClasses();
        registerUserNotificationsClasses();
        objc::registerClass<UNTestDelegate>();
        // The delegate class is registered before the centre is fetched, and the delegate is set
        // on every test's centre.
        center = UNUserNotificationCenter::currentNotificationCenter();
        center->setDelegate(delegate);
    }

    static Ref<UNNotificationRequest> request(std::string identifier, std::string body, double seconds)
    {
        auto content = objc::make<UNNotificationContent>();
        content->setBody(std::move(body));
        // The trigger does not repeat. A non-positive interval yields a null trigger.
        return UNNotificationRequest::requestWithIdentifier(std::move(identifier), content,
            UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(seconds, false));
    }

    Ref<UNTestDelegate> delegate = objc::make<UNTestDelegate>();
    Ref<UNUserNotificationCenter> center;
};

TEST_F(NotificationCenter, ARequestIsPendingUntilItsTimeThenDeliveredAndANewOneOfTheSameIdentifierReplacesIt)
{
    center->addNotificationRequest(request("a", "first", 5), nullptr);
    center->addNotificationRequest(request("b", "other", 1), nullptr);
    // At t = 2, only "b" (due at 1 s) has been delivered; "a" is due at 5 s.
    loop.advance(2);
    ASSERT_EQ(center->deliveredNotifications().size(), 1u);
    EXPECT_EQ(center->deliveredNotifications()[0]->request()->identifier(), "b");

    // This replaces the pending "a", which is now due at 2 + 10 = 12.
    center->addNotificationRequest(request("a", "second", 10), nullptr);
    ASSERT_EQ(center->pendingNotificationRequests().size(), 1u);
    // At t = 7, the old time of 5 has passed without firing. At t = 13, the replacement has fired
    // with its new body.
    loop.advance(5);
    EXPECT_EQ(center->deliveredNotifications().size(), 1u) << "the replaced request does not fire";
    loop.advance(6);
    ASSERT_EQ(center->deliveredNotifications().size(), 2u);
    EXPECT_EQ(center->deliveredNotifications()[1]->request()->content()->body(), "second");
    EXPECT_TRUE(center->pendingNotificationRequests().empty());
}

TEST_F(NotificationCenter, WhileNotificationsAreDeniedARequestIsRefusedWithItsError)
{
    // Permission is denied before the request, so the completion receives the UNErrorDomain error,
    // and nothing is queued or delivered.
    foundation::DevicePermissions::shared().set(kNotificationsPermission, foundation::PermissionStatus::denied);
    Ref<foundation::NSError> refused;
    center->addNotificationRequest(request("a", "first", 1), [&](Ref<foundation::NSError> error) { refused = error; });
    loop.advance(2);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->domain(), UNErrorDomain);
    EXPECT_EQ(refused->code(), UNErrorCodeNotificationsNotAllowed);
    EXPECT_TRUE(center->pendingNotificationRequests().empty());
    EXPECT_TRUE(center->deliveredNotifications().empty());
}

TEST_F(NotificationCenter, InTheForegroundTheDelegateDecidesWhatShowsAndOnlyItsFirstAnswerCounts)
{
    uikit::UIApplication::sharedApplication()->simulateBecomeActive();
    // An interval of 0 gives a null trigger, so this request is delivered on the next turn. The
    // delegate is still asked about it, but with no options nothing shows.
    center->addNotificationRequest(request("quiet", "q", 0), nullptr);
    loop.runUntilIdle();
    EXPECT_TRUE(center->presented().empty());

    delegate->options = UNNotificationPresentationOptionAlert;
    // The remote payload's alert text becomes the body. The delegate's two answers are both
    // recorded, yet only one notification is presented.
    auto calls = center->deliverRemoteInForeground(foundation::Value::dictionary({ { "aps", foundation::Value::dictionary({ { "alert", "hi" } }) } }));
    EXPECT_EQ(calls->calls, (std::vector<foundation::NSUInteger> { 4, 4 }));
    ASSERT_EQ(center->presented().size(), 1u);
    EXPECT_EQ(center->presented()[0]->request()->content()->body(), "hi");
    EXPECT_EQ(delegate->presented, (std::vector<std::string> { "quiet", "remote" }));
}

TEST_F(NotificationCenter, OutsideTheForegroundADeliveredNotificationShowsAndATapReachesTheDelegate)
{
    std::vector<std::string> shown;
    // Outside the foreground, delivery goes to this presenter instead of the delegate's
    // willPresent method.
    center->setPresenter([&](Ref<UNNotification> notification) { shown.push_back(notification->request()->content()->body()); });
    center->addNotificationRequest(request("later", "see me", 1), nullptr);
    loop.advance(1);
    EXPECT_EQ(shown, std::vector<std::string> { "see me" });
    EXPECT_TRUE(delegate->presented.empty());

    // Tapping a presented notification sends the default action identifier to the delegate's
    // didReceive method.
    auto calls = center->tap(center->presented()[0]);
    EXPECT_EQ(calls->calls.size(), 1u);
    EXPECT_EQ(delegate->responses, std::vector<std::string> { UNNotificationDefaultActionIdentifier });
}

TEST_F(NotificationCenter, AuthorizationIsTheDevicesPromptAndSettingsAnswerOnTheCentresQueue)
{
    foundation::DevicePermissions::shared().set(foundation::kNotificationsPermission, PermissionStatus::notDetermined);
    // The status is undetermined, and asking requires a user answer, so the request produces
    // exactly one prompt. A provisional answer is then reported as granted.
    foundation::DevicePermissions::shared().setAsk(foundation::kNotificationsPermission, { .byUser = true });
    // These are atomic because the completions may run on another thread; the settings handler is
    // shown below to do so.
    std::atomic<int> granted { -1 };
    center->requestAuthorizationWithOptions(UNAuthorizationOptionAlert, [&](bool answer, Ref<foundation::NSError>) { granted = answer; });
    EXPECT_EQ(foundation::DevicePermissions::shared().prompts(), std::vector<std::string> { "notifications" });
    EXPECT_TRUE(foundation::DevicePermissions::shared().answer("notifications", PermissionStatus::provisional));
    loop.runUntilIdle();
    // Both the main loop and the background work are drained before the answer is read.
    dispatch::waitForBackgroundWork();
    EXPECT_EQ(granted, 1);

    // Alert, badge and sound settings are set directly. The authorization status still reflects
    // the provisional answer given above.
    UNUserNotificationCenter::setSettings(UNNotificationSettingEnabled, UNNotificationSettingDisabled, UNNotificationSettingNotSupported);
    std::atomic<bool> onMain { true };
    std::atomic<long> answer[4] { -1, -1, -1, -1 };
    center->getNotificationSettingsWithCompletionHandler([&](Ref<UNNotificationSettings> settings) {
        // The handler records whether it is running on the main thread; the test expects that it
        // is not.
        onMain = dispatch::MainLoop::main().isMainThread();
        answer[0] = settings->authorizationStatus();
        answer[1] = settings->alertSetting();
        answer[2] = settings->badgeSetting();
        answer[3] = settings->soundSetting();
    });
    dispatch::waitForBackgroundWork();
    EXPECT_FALSE(onMain);
    EXPECT_EQ(answer[0], UNAuthorizationStatusProvisional);
    EXPECT_EQ(answer[1], UNNotificationSettingEnabled);
    EXPECT_EQ(answer[2], UNNotificationSettingDisabled);
    EXPECT_EQ(answer[3], UNNotificationSettingNotSupported);
}

}

namespace {

TEST_F(NotificationCenter, AnIntervalMustBePositive)
{
    // Zero and any negative interval, however small, are refused with a null trigger.
    for (double seconds : { 0.0, -1.0, -0.001 })
        EXPECT_FALSE(UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(seconds, false)) << seconds;
    auto trigger = UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(0.5, false);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->timeInterval(), 0.5);
}

TEST_F(NotificationCenter, AnAttachmentIsAnImageTheCentreMovesIntoItsOwnStore)
{
    // The files are written inside a temporary sandbox's tmp folder.
    foundation::TemporarySandbox sandbox;
    namespace fs = std::filesystem;
    auto const folder = sandbox.sandbox().tmp();
    fs::create_directories(folder);
    auto write = [&](std::string const& name, std::string const& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    };
    // The length is given explicitly so that the embedded NUL bytes stay part of the string.
    std::string const png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    auto const picture = write("pic.png", png);
    auto const text = write("notes.txt", "not a picture");

    Ref<foundation::NSError> error;
    // A text file is refused, and the error out-parameter is filled.
    EXPECT_FALSE(UNNotificationAttachment::attachmentWithIdentifier("t", "file://" + text, &error));
    EXPECT_TRUE(error);
    // A path to a file that does not exist is refused.
    EXPECT_FALSE(UNNotificationAttachment::attachmentWithIdentifier("m", (folder / "missing.png").string()));
    auto attachment = UNNotificationAttachment::attachmentWithIdentifier("p", "file://" + picture);
    ASSERT_TRUE(attachment);

    auto content = objc::make<UNNotificationContent>();
    content->setAttachments({ attachment });
    // Adding the request moves the picture: the source file is gone, and an identical copy sits
    // under the sandbox's Library/UserNotifications folder.
    center->addNotificationRequest(UNNotificationRequest::requestWithIdentifier("a", content, nullptr), nullptr);
    EXPECT_FALSE(fs::exists(picture));
    auto const stored = center->pendingNotificationRequests().front()->content()->attachments().front()->path();
    EXPECT_TRUE(stored.starts_with((sandbox.sandbox().library() / "UserNotifications").string())) << stored;
    std::ifstream in(stored, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), png);
}

}
