/*
 * Implements the notification centre. One shared centre keeps pending requests and delivered
 * notifications, and schedules each added request on the main loop. When a request fires, the
 * centre offers it to the delegate's willPresent handler while the app is active and presents it
 * directly otherwise. Authorization comes from the device permissions; the alert, badge and sound
 * settings come from a mutex-guarded global written by setSettings. Authorization and settings
 * completions run on a private serial queue, and add completions run on the main loop. The
 * remote-delivery and tap entry points return a shared record of the delegate's handler calls.
 */
#include "platform/usernotifications/un_user_notification_center.h"

#include "platform/device/device_permissions.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/test_records.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_application.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <mutex>

namespace usernotifications {

namespace {

// Moves each attachment's file into the centre's store, a file of its own per attachment;
// one that cannot be moved is dropped.
void storeAttachments(UNNotificationContent& content)
{
    namespace fs = std::filesystem;
    // Function-static counter shared by all calls and never reset, so stored names stay unique
    // within the process: for example "1.png", then "2.jpg".
    static std::uint64_t stored = 0;
    auto sandbox = foundation::Sandbox::current();
    // With no sandbox, or nothing to store, the attachments keep the caller's paths.
    if (!sandbox || content.attachments().empty())
        return;
    fs::path const store = sandbox->library() / "UserNotifications" / "Attachments";
    std::error_code error;
    // Errors here are ignored; a store that could not be made shows up as a failed rename and copy
    // below.
    fs::create_directories(store, error);
    std::vector<Ref<UNNotificationAttachment>> kept;
    for (auto const& attachment : content.attachments()) {
        fs::path const from(attachment->path());
        fs::path const to = store / (std::to_string(++stored) + from.extension().string());
        error.clear();
        // Rename is tried first. If it fails, for example across file systems, the file is copied
        // and the source removed.
        fs::rename(from, to, error);
        if (error) {
            error.clear();
            // An attachment whose copy fails is dropped. overwrite_existing lets a leftover file
            // with the same number be replaced.
            if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) || error)
                continue;
            // A failed removal is ignored; the attachment is still kept at its new path.
            fs::remove(from, error);
        }
        attachment->moveTo(to.string());
        kept.push_back(attachment);
    }
    // The list now holds only the attachments that were stored, each pointing into the store.
    content.setAttachments(std::move(kept));
}

struct Settings {
    // All three start Enabled; reset restores these values.
    NSInteger alert { UNNotificationSettingEnabled };
    NSInteger badge { UNNotificationSettingEnabled };
    NSInteger sound { UNNotificationSettingEnabled };
};

// Written by the test face on the main thread, read when a settings request is made.
std::mutex settingsMutex;
Settings settings;

Ref<UNUserNotificationCenter>& sharedCenter()
{
    // Created lazily by currentNotificationCenter and cleared by reset.
    static Ref<UNUserNotificationCenter> center;
    return center;
}

dispatch::SerialQueue& centerQueue()
{
    // Allocated and never deleted, so the queue is not destroyed during static destruction at
    // exit.
    static auto* queue = new dispatch::SerialQueue();
    return *queue;
}

NSInteger authorizationStatus()
{
    using foundation::PermissionStatus;
    switch (foundation::DevicePermissions::shared().status(kNotificationsPermission)) {
    case PermissionStatus::notDetermined:
        return UNAuthorizationStatusNotDetermined;
    case PermissionStatus::authorized:
    case PermissionStatus::limited:
        return UNAuthorizationStatusAuthorized;
    case PermissionStatus::provisional:
        return UNAuthorizationStatusProvisional;
    case PermissionStatus::denied:
    case PermissionStatus::restricted:
        return UNAuthorizationStatusDenied;
    }
    // Fallback for a status value outside the listed enumerators.
    return UNAuthorizationStatusNotDetermined;
}

bool isActive()
{
    return uikit::UIApplication::sharedApplication()->applicationState() == uikit::UIApplicationStateActive;
}

}

OBJC_DEFINE_CLASS(UNUserNotificationCenter)

void UNUserNotificationCenter::defineMethods(objc::ClassBuilder<UNUserNotificationCenter>& b)
{
    b.classMethod("currentNotificationCenter", &UNUserNotificationCenter::currentNotificationCenter);
    b.property("delegate", &UNUserNotificationCenter::delegate, &UNUserNotificationCenter::setDelegate);
    b.method("requestAuthorizationWithOptions:completionHandler:", &UNUserNotificationCenter::requestAuthorizationWithOptions);
    b.method("getNotificationSettingsWithCompletionHandler:", &UNUserNotificationCenter::getNotificationSettingsWithCompletionHandler);
    b.method("addNotificationRequest:withCompletionHandler:", &UNUserNotificationCenter::addNotificationRequest);
    b.method("removeAllPendingNotificationRequests", &UNUserNotificationCenter::removeAllPendingNotificationRequests);
    b.method("removeAllDeliveredNotifications", &UNUserNotificationCenter::removeAllDeliveredNotifications);
}

UNUserNotificationCenter::UNUserNotificationCenter() = default;
UNUserNotificationCenter::~UNUserNotificationCenter() = default;

Ref<UNUserNotificationCenter> UNUserNotificationCenter::currentNotificationCenter()
{
    auto& center = sharedCenter();
    // The first call creates the centre; later calls return the same one until reset clears it.
    if (!center)
        center = objc::make<UNUserNotificationCenter>();
    return center;
}

void UNUserNotificationCenter::requestAuthorizationWithOptions(NSUInteger, AuthorizationCompletion completion)
{
    foundation::DevicePermissions::shared().request(kNotificationsPermission,
        [completion = std::move(completion)](foundation::PermissionStatus status) {
            // Granted only for authorized or provisional. The error passed to the completion is
            // always null.
            bool const granted = status == foundation::PermissionStatus::authorized || status == foundation::PermissionStatus::provisional;
            if (completion)
                centerQueue().async([completion, granted] { completion(granted, nullptr); });
        });
}

void UNUserNotificationCenter::getNotificationSettingsWithCompletionHandler(SettingsCompletion completion)
{
    // The settings are copied under the lock, so the mutex is not held while the answer is built
    // or delivered.
    Settings now;
    {
        std::lock_guard lock(settingsMutex);
        now = settings;
    }
    // Authorization is read when the call is made, not when the completion runs.
    auto answer = UNNotificationSettings::create(authorizationStatus(), now.alert, now.badge, now.sound);
    if (completion)
        centerQueue().async([completion = std::move(completion), answer] { completion(answer); });
}

void UNUserNotificationCenter::addNotificationRequest(Ref<UNNotificationRequest> request, AddCompletion completion)
{
    // As on the device, an app whose notifications are denied schedules nothing.
    if (authorizationStatus() == UNAuthorizationStatusDenied) {
        // A denied app stores nothing, and its completion is posted to the main loop with the
        // not-allowed error.
        if (completion)
            dispatch::MainLoop::main().post([completion = std::move(completion)] {
                completion(foundation::NSError::create({ UNErrorDomain, UNErrorCodeNotificationsNotAllowed, "Notifications are not allowed for this application" }));
            });
        return;
    }
    // A null request schedules nothing, but its completion is still posted with a null error.
    if (request) {
        // Attachments are moved into the store before the request becomes pending.
        if (request->content())
            storeAttachments(*request->content());
        auto const sameIdentifier = [&](auto const& other) { return other->identifier() == request->identifier(); };
        // Adding an identifier again replaces the earlier pending request and clears delivered
        // ones with that identifier. The old timer then finds nothing to fire.
        std::erase_if(m_pending, sameIdentifier);
        std::erase_if(m_delivered, [&](auto const& delivered) { return delivered->request()->identifier() == request->identifier(); });
        m_pending.push_back(request);
        auto interval = objc::ref_cast<UNTimeIntervalNotificationTrigger>(request->trigger());
        // Push and null triggers fire with no delay; interval triggers wait their seconds.
        double const delay = interval ? std::max(0.0, interval->timeInterval()) : 0;
        // The centre is held weakly, so a centre dropped by reset does not fire; the request is
        // held strongly until the timer runs.
        dispatch::MainLoop::main().postDelayed(delay, [center = Weak<UNUserNotificationCenter>(Ref<UNUserNotificationCenter>(this)), request] {
            if (auto alive = center.lock())
                alive->fire(request);
        });
    }
    if (completion)
        dispatch::MainLoop::main().post([completion = std::move(completion)] { completion(nullptr); });
}

void UNUserNotificationCenter::fire(Ref<UNNotificationRequest> request)
{
    // A request replaced or removed since does not fire.
    auto pending = std::find(m_pending.begin(), m_pending.end(), request);
    // The match is by object identity, so a newer request with the same identifier does not
    // satisfy an older timer.
    if (pending == m_pending.end())
        return;
    m_pending.erase(pending);
    auto notification = UNNotification::create(request, dispatch::MainLoop::main().now());
    m_delivered.push_back(notification);
    // While active, the delegate decides through willPresent; otherwise the notification is
    // presented directly.
    if (isActive())
        willPresent(notification, true);
    else
        present(notification);
}

void UNUserNotificationCenter::present(Ref<UNNotification> notification)
{
    // The presented list grows only while test records are kept.
    if (foundation::keepsTestRecords())
        m_presented.push_back(notification);
    if (m_presenter)
        m_presenter(notification);
}

std::shared_ptr<UNUserNotificationCenter::HandlerCalls const> UNUserNotificationCenter::willPresent(Ref<UNNotification> notification,
    bool showWhenAllowed)
{
    // A record is returned even when there is no delegate; its calls list is then empty.
    auto record = std::make_shared<HandlerCalls>();
    objc::Sel const sel("userNotificationCenter:willPresentNotification:withCompletionHandler:");
    auto delegate = m_delegate.lock();
    // A missing delegate, or one without the selector, means a foreground notification is
    // delivered but not presented.
    if (!delegate || !delegate->respondsToSelector(sel))
        return record;
    Weak<UNUserNotificationCenter> center = Ref<UNUserNotificationCenter>(this);
    // The handler may be called any number of times, and every option value is recorded.
    std::function<void(NSUInteger)> const handler = [record, center, notification, showWhenAllowed](NSUInteger options) {
        record->calls.push_back(options);
        auto alive = center.lock();
        // Only the first call decides what is shown.
        if (alive && showWhenAllowed && record->calls.size() == 1 && (options & UNNotificationPresentationOptionAlert))
            alive->present(notification);
    };
    objc::send(delegate, sel, Ref<UNUserNotificationCenter>(this), notification, handler);
    return record;
}

// Both accessors return copies of the lists.
std::vector<Ref<UNNotificationRequest>> UNUserNotificationCenter::pendingNotificationRequests() const { return m_pending; }
std::vector<Ref<UNNotification>> UNUserNotificationCenter::deliveredNotifications() const { return m_delivered; }

void UNUserNotificationCenter::removePendingNotificationRequestsWithIdentifiers(std::vector<std::string> const& identifiers)
{
    // For example, identifiers {"a","b"} remove pending "a" and "b". Unknown identifiers are
    // ignored, and delivered notifications are untouched.
    std::erase_if(m_pending, [&](auto const& request) {
        return std::find(identifiers.begin(), identifiers.end(), request->identifier()) != identifiers.end();
    });
}

void UNUserNotificationCenter::removeAllPendingNotificationRequests() { m_pending.clear(); }
void UNUserNotificationCenter::removeAllDeliveredNotifications() { m_delivered.clear(); }

void UNUserNotificationCenter::setSettings(NSInteger alert, NSInteger badge, NSInteger sound)
{
    std::lock_guard lock(settingsMutex);
    // Written under the mutex that getNotificationSettingsWithCompletionHandler also locks.
    settings = { alert, badge, sound };
}

Ref<UNNotification> UNUserNotificationCenter::remoteNotification(foundation::Value const& payload)
{
    // Uses a fixed "remote" identifier and a push trigger. The result is added to neither list.
    auto request = UNNotificationRequest::requestWithIdentifier("remote", UNNotificationContent::fromRemotePayload(payload),
        objc::make<UNPushNotificationTrigger>());
    return UNNotification::create(request, dispatch::MainLoop::main().now());
}

std::shared_ptr<UNUserNotificationCenter::HandlerCalls const> UNUserNotificationCenter::deliverRemoteInForeground(foundation::Value const& payload)
{
    // showWhenAllowed is true, so a handler call with the Alert bit presents the notification.
    return willPresent(remoteNotification(payload), true);
}

std::shared_ptr<UNUserNotificationCenter::HandlerCalls const> UNUserNotificationCenter::tap(Ref<UNNotification> notification)
{
    auto record = std::make_shared<HandlerCalls>();
    objc::Sel const sel("userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:");
    auto delegate = m_delegate.lock();
    if (!delegate || !delegate->respondsToSelector(sel))
        return record;
    // Each handler call records a 0, so the number of entries is the number of calls.
    std::function<void()> const handler = [record] { record->calls.push_back(0); };
    objc::send(delegate, sel, Ref<UNUserNotificationCenter>(this),
        UNNotificationResponse::create(std::move(notification), UNNotificationDefaultActionIdentifier), handler);
    return record;
}

std::shared_ptr<UNUserNotificationCenter::HandlerCalls const> UNUserNotificationCenter::tapRemote(foundation::Value const& payload)
{
    return tap(remoteNotification(payload));
}

void UNUserNotificationCenter::reset()
{
    // Drops the shared reference. If nothing else holds the centre, its pending timers find their
    // weak reference dead and do nothing.
    sharedCenter() = nullptr;
    std::lock_guard lock(settingsMutex);
    settings = Settings {};
}

}
