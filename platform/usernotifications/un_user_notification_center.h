#pragma once

// The notification centre: the app's permission to notify, its notification requests (pending
// until their trigger fires, then delivered) and the delegate that hears of notifications
// arriving in the foreground and of the user's taps.
//
// Authorization is the device's "notifications" permission (platform/foundation/
// device_permissions.h): a request while it is undetermined raises its prompt, which the
// test or the scripted user answers. Settings are answered on the centre's own queue, never
// on the main thread, as on the device. A request replaces a pending or delivered one of the
// same identifier; a time-interval trigger fires on the main loop's clock, a request without
// a trigger at once. What the centre shows (a notification arriving while the app is not
// active, or one the delegate lets it present) goes to the presenter, the host's banner.
//
// Delegate selectors, sent by dynamic send to the delegate (held weakly) when it answers them:
//   "userNotificationCenter:willPresentNotification:withCompletionHandler:" (handler takes the
//       presentation options)
//   "userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:"
//
// Test face: the settings, remote notifications delivered in the foreground or as the user's
// tap, and each delivery's record of what its completion handler was called with. reset()
// stands for a fresh process.
//
// Threading: main thread only, with a main loop installed; completions of settings and
// authorization run on the centre's queue.

#include "platform/device/device_permissions.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_integer.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "platform/usernotifications/un_notification.h"
#include "platform/usernotifications/un_notification_settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace usernotifications {

using foundation::NSUInteger;

using foundation::kNotificationsPermission;

inline constexpr char UNErrorDomain[] = "UNErrorDomain";
inline constexpr std::int64_t UNErrorCodeNotificationsNotAllowed = 1;

class UNUserNotificationCenter : public NSObject {
    OBJC_CLASS(UNUserNotificationCenter, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UNUserNotificationCenter>&);
    UNUserNotificationCenter();
    ~UNUserNotificationCenter() override;

    static Ref<UNUserNotificationCenter> currentNotificationCenter();

    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    using AuthorizationCompletion = std::function<void(bool granted, Ref<foundation::NSError> error)>;
    // "requestAuthorizationWithOptions:completionHandler:".
    void requestAuthorizationWithOptions(NSUInteger options, AuthorizationCompletion completion);
    using SettingsCompletion = std::function<void(Ref<UNNotificationSettings>)>;
    // "getNotificationSettingsWithCompletionHandler:".
    void getNotificationSettingsWithCompletionHandler(SettingsCompletion completion);

    using AddCompletion = std::function<void(Ref<foundation::NSError>)>;
    // "addNotificationRequest:withCompletionHandler:"; the completion runs on the main loop.
    // While the app's notifications are denied nothing is scheduled and the completion gets
    // UNErrorCodeNotificationsNotAllowed.
    void addNotificationRequest(Ref<UNNotificationRequest> request, AddCompletion completion);
    std::vector<Ref<UNNotificationRequest>> pendingNotificationRequests() const;
    std::vector<Ref<UNNotification>> deliveredNotifications() const;
    void removePendingNotificationRequestsWithIdentifiers(std::vector<std::string> const& identifiers);
    void removeAllPendingNotificationRequests();
    void removeAllDeliveredNotifications();

    // Host face: shows what the centre presents (a banner); none by default.
    using Presenter = std::function<void(Ref<UNNotification>)>;
    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }

    // Test face.
    struct HandlerCalls {
        // Each call of the delivery's completion handler, with its options (0 for a response).
        std::vector<NSUInteger> calls;
    };
    static void setSettings(NSInteger alert, NSInteger badge, NSInteger sound);
    // A remote notification arriving while the app is in the foreground: the delegate's
    // willPresent. Answers the record of its handler's calls (which may come later).
    std::shared_ptr<HandlerCalls const> deliverRemoteInForeground(foundation::Value const& payload);
    // The user taps a notification: the delegate's didReceive with the default action.
    std::shared_ptr<HandlerCalls const> tap(Ref<UNNotification> notification);
    // A remote notification the user taps.
    std::shared_ptr<HandlerCalls const> tapRemote(foundation::Value const& payload);
    // Every notification the centre presented, in order (while tests keep records: platform/foundation/test_records.h).
    std::vector<Ref<UNNotification>> const& presented() const { return m_presented; }
    // A remote notification as the centre builds one.
    static Ref<UNNotification> remoteNotification(foundation::Value const& payload);
    static void reset();

private:
    void fire(Ref<UNNotificationRequest> request);
    void present(Ref<UNNotification> notification);
    std::shared_ptr<HandlerCalls const> willPresent(Ref<UNNotification> notification, bool showWhenAllowed);

    Weak<NSObject> m_delegate;
    std::vector<Ref<UNNotificationRequest>> m_pending;
    std::vector<Ref<UNNotification>> m_delivered;
    std::vector<Ref<UNNotification>> m_presented;
    Presenter m_presenter;
    // Tells a fired timer from one of a replaced request.
    std::uint64_t m_generation { 0 };
};

}
