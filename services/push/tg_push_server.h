#pragma once

// The push service the engine makes by name: it registers the app for remote notifications
// once (unless the settings delay it), asks for notification permission, becomes the
// notification centre's delegate, and passes the centre's callbacks and the engine's token and
// registration-error notifications on to the members of its delegate set.
//
// Each centre callback's completion handler is called exactly once: the first member's call
// wins and later ones do nothing; with no member the server calls it itself (presenting
// nothing), so the centre never waits on a handler nobody calls.
//
// A local notification goes to the plugin that scheduled it (addLocalRequest) while that
// plugin lives, else to the shared push plugin, else to the members; one firing in the
// foreground is only let show, and reaches the page as a click when the user taps it. The
// server stays the centre's delegate, so a closed page's plugin does not leave the centre
// without one.
//
// Threading: main thread only. Lifetime: the engine's, from onCreate to onDestroy.

#include "platform/foundation/ns_error.h"
#include "platform/usernotifications/un_notification.h"
#include "platform/usernotifications/un_user_notification_center.h"
#include "runtime/engine/h5_multi_delegate.h"
#include "runtime/engine/h5_server.h"

#include <functional>
#include <map>
#include <string>

class TGPush;

class TGPushServer : public H5Server {
    OBJC_CLASS(TGPushServer, H5Server)
public:
    static void defineMethods(objc::ClassBuilder<TGPushServer>&);
    TGPushServer() = default;
    ~TGPushServer() override;

    // The mask bit of a registration done.
    static constexpr int kRegisteredBit = 1;

    void onCreate() override;
    void onDestroy() override;

    void enableRevAps();
    void disableRevAps();
    void registerForRemoteNotificationTypes();

    void handleRevDeviceToken(Ref<NSObject> token);
    void handleRegRemoteNotificationsError(Ref<NSObject> error);

    using PresentHandler = std::function<void(unsigned long)>;
    using ResponseHandler = std::function<void()>;
    void willPresentNotification(Ref<usernotifications::UNUserNotificationCenter> center,
        Ref<usernotifications::UNNotification> notification, PresentHandler handler);
    void didReceiveNotificationResponse(Ref<usernotifications::UNUserNotificationCenter> center,
        Ref<usernotifications::UNNotificationResponse> response, ResponseHandler handler);

    // The plugin that scheduled a local request, held weakly.
    void addLocalRequest(std::string identifier, Ref<TGPush> owner);

    Ref<H5MultiDelegate> multiDelegate() const { return m_multiDelegate; }
    Ref<NSObject> pushErrorInfo() const { return m_pushErrorInfo; }
    void setPushErrorInfo(Ref<NSObject> error) { m_pushErrorInfo = std::move(error); }

private:
    // Sends the selector to every member that answers it; answers how many did.
    int forward(objc::Sel selector, std::function<void(NSObject*)> const& send);
    // The plugin to hear of a local notification, or none.
    Ref<TGPush> localOwner(Ref<usernotifications::UNNotification> const& notification) const;

    Ref<H5MultiDelegate> m_multiDelegate;
    Ref<NSObject> m_pushErrorInfo;
    std::map<std::string, Weak<TGPush>> m_localOwners;
};
