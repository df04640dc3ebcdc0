#pragma once

// The push plugin of the script namespace vexa.push. Remote notifications (forwarded by the
// engine, or by the notification centre) and local ones become push message records
// (push_message_record.h), handed to the page's listeners of their type, "receive" or "click":
// a notification arriving while the app is active is received, one the user tapped is clicked.
// A message nobody listens to is queued by type and replayed to the first listener of that
// type: every received one in order, only the latest click.
//
// Actions:
//   getClientInfo: []                       (sync) {"token": lowercase hex of the device token, "" without}
//   getClientInfoAsync: [cb]                error -1 "no push platform" (none in this system)
//   addEventListener: [page id, cb, type]   type "receive" (also anything unknown) or "click"
//   clear: []                               reschedules the local notifications, badge 1 then 0
//   createMessage: [content, payload, options]  a local notification (local_notification_options
//                                           in tg_push.cpp): options "delay" (s), "sound",
//                                           "icon", "cover", "title", "subtitle", "path",
//                                           "force_notification"
//
// The runtime's advertising messages come through createLocalActionMessage:; only those run
// the push actions when opened (procressPushActions:): a notification a script made carries a
// mark of its origin that no payload can set, and never runs them. The actions open addresses
// through UIApplication, post TMBCoreAppPushActionClicked and TMBCoreAppPushActionStartAppKey,
// or present the advertising browser, dismissed by its webviewWillClosed: or any page closing.
//
// Scheduling hands the request to the push server (the centre's delegate for the process),
// which forwards the centre's calls about it back to this plugin; without a server the plugin
// itself becomes the centre's delegate.
//
// Delivery calls the page function vexa.push.__deliver__ (a page script of the plugin's own)
// with the callback id, the type and the record as values; it calls
// (vexa.push.__Mkey__Push__ || __Mkey__Push__).execCallback_Push(id, type, record) on a
// later turn (setTimeout 0), so no id or payload is ever spliced into script text. A listener
// belongs to the page that registered it (the call's htmlID; the page id argument is not
// trusted) and goes when that page closes.
//
// The permission state lives in class methods (push_permission_state.h): the navigator probes
// notificationAuthorized by name.
//
// Threading: main thread, except the permission reads, which any thread may make. Lifetime:
// the frame's; the first plugin made is the shared instance, held weakly, so a closed page's
// plugin is not kept for the rest of the process.

#include "platform/foundation/ns_array.h"
#include "platform/foundation/value.h"
#include "platform/usernotifications/un_notification.h"
#include "platform/usernotifications/un_user_notification_center.h"
#include "platform/uikit/ui_view_controller.h"
#include "runtime/plugin/event_listeners.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TGPush : public TGPlugin {
    OBJC_CLASS(TGPush, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<TGPush>&);

    TGPush();
    ~TGPush() override;

    // The shared instance: the first made, while it lives.
    static Ref<TGPush> instance();

    // Actions.
    Ref<foundation::NSData> getClientInfo(Ref<TGMethod>);
    void getClientInfoAsync(Ref<TGMethod>);
    void addEventListener(Ref<TGMethod>);
    void clear(Ref<TGMethod>);
    void createMessage(Ref<TGMethod>);

    // The runtime's advertising message: "content", "icon" (web address or absolute path),
    // "delay" (ms) and the push-action entries. Nothing once an advertising message was opened
    // at launch.
    void createLocalActionMessage(Ref<NSObject> message);
    // Queues the push actions of an advertising payload on the main loop.
    void procressPushActions(Ref<NSObject> payload);
    void reportPushActionOnMainThread(std::string const& messageId);
    void procressPushCmdOnMainThread(Ref<NSObject> request);
    // The advertising browser's delegate call; dismisses it.
    void webviewWillClosed(Ref<NSObject> browser);
    Ref<uikit::UIViewController> navigationController() const { return m_navigationController; }
    void onAppFrameWillClose(Ref<TMBCoreAppFrame> frame) override;

    // Hooks.
    void onCreate() override;
    void onDestroy() override;
    int authorizeStatus() override;

    // From a push service (the push server's members).
    void onRevDeviceToken(Ref<NSObject> token);
    void onRegRemoteNotificationsError(Ref<NSObject> error);
    void handleClinetInfoReady();
    // A push platform's service answers one; this system has none.
    virtual Ref<NSObject> getPushServer();
    // Called at the start of every remote arrival; nothing here.
    virtual void handleRemoteNotification(foundation::Value const& message);
    // Entry points of a push platform's service ("dispatchEvent:withPayload:",
    // "dispatchEvent:standardPayload:"; by name the payload is a dictionary object).
    void dispatchEventWithPayload(bool isReceive, foundation::Value const& payload);
    void dispatchEventStandardPayload(bool isReceive, foundation::Value const& payload);

    // The queues of messages nobody listened to, by type: remote messages as their payloads,
    // local ones as their notifications; nil for a type with none.
    void clearRemoteMessageWithType(std::string const& type);
    void clearLocalMessageWithType(std::string const& type);
    void clearRemoteMessage();
    void clearLocalMessage();
    Ref<foundation::NSArray> getRemoteMessageWithType(std::string const& type) const;
    Ref<foundation::NSArray> getLocalMessageWithType(std::string const& type) const;

    // The notification centre's delegate calls.
    void willPresentNotification(Ref<usernotifications::UNUserNotificationCenter>, Ref<usernotifications::UNNotification>,
        std::function<void(unsigned long)> handler);
    void didReceiveNotificationResponse(Ref<usernotifications::UNUserNotificationCenter>,
        Ref<usernotifications::UNNotificationResponse>, std::function<void()> handler);

    // Arrivals.
    void onRevRemoteNotification(foundation::Value const& message, bool isReceive);
    void onRevLocationNotification(Ref<NSObject> notification, bool isReceive);

    // The client-info dictionary.
    static foundation::Value clientInfo();

    // The permission state.
    static Ref<NSObject> notificationAuthorized();
    static Ref<NSObject> notificationAlertAuthorized();
    static Ref<NSObject> notificationBadgeAuthorized();
    static Ref<NSObject> notificationSoundAuthorized();
    static void refreshPushAuthored();
    static void restoreAlertAuthorized();
    static bool isUserNotificationSettingSupportAlert();

    // The page function delivery calls, and the script that defines it in the plugin's page.
    static constexpr char kDeliverFunction[] = "vexa.push.__deliver__";
    static char const* deliveryScript();

    bool handleOfflineMsg() const { return m_handleOfflineMsg; }

    // Process-wide flags, for tests.
    static void resetProcessState();

private:
    bool deliver(foundation::Value record);
    void trigger(runtime::EventListeners::Listener const& listener, std::string const& type, foundation::Value const& record);
    bool processLocalMessage(Ref<NSObject> notification, std::string const& type);
    void saveRemoteMessage(foundation::Value message, bool isReceive);
    void saveLocalMessage(Ref<NSObject> notification, bool isReceive);
    void forcePushToPathNotifaction(foundation::Value const& message);
    void runPushActions(foundation::Value const& payload);
    void queuePushActions(foundation::Value const& payload);
    // Schedules with the centre; the owner (none once it went) hears of the notification.
    static void schedule(std::string identifier, Ref<usernotifications::UNNotificationContent> content, double delay, Ref<TGPush> owner);
    void scheduleWithWebIcon(std::string const& url, std::filesystem::path const& folder, std::string identifier,
        Ref<usernotifications::UNNotificationContent> content, double delay);
    void startApplication(foundation::Value const& payload, std::string const& appid);
    void openWithSystem(std::string const& address);

    runtime::EventListeners m_listeners;
    std::map<std::string, std::vector<foundation::Value>> m_apsCache;
    std::map<std::string, std::vector<Ref<NSObject>>> m_localNotiCache;
    bool m_handleOfflineMsg { true };
    bool m_forceNotification { false };
    std::optional<std::string> m_path;
    Ref<uikit::UIViewController> m_navigationController;
    std::string m_clientInfoCallbackId;
    std::string m_clientInfoWebId;
};
