/*
 * Implements the push service. onCreate builds the delegate set, observes the engine's
 * device-token and registration-error notifications, and registers for remote notifications unless
 * the settings delay it. Token and error notifications come through the default notification
 * centre to observers that hold the server weakly. From there they reach every member of the
 * delegate set that answers the selector, and the server itself when it answers. Each centre
 * delegate call wraps its completion handler so the handler runs at most once. It then sends a
 * local notification to the plugin recorded by addLocalRequest or to the shared plugin, and
 * anything else to the members. onDestroy removes both observations and drops the set.
 */
#include "services/push/tg_push_server.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/notification_center.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_application.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_notifications.h"
#include "services/push/tg_push.h"

#include <memory>

using usernotifications::UNNotification;
using usernotifications::UNNotificationResponse;
using usernotifications::UNUserNotificationCenter;

OBJC_DEFINE_CLASS(TGPushServer)

namespace {

// Each string both registers the delegate method and names the call forwarded to members, so a
// member receives the same selector the centre sent.
constexpr char kWillPresent[] = "userNotificationCenter:willPresentNotification:withCompletionHandler:";
constexpr char kDidReceive[] = "userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:";

}

void TGPushServer::defineMethods(objc::ClassBuilder<TGPushServer>& b)
{
    b.method("enableRevAps", &TGPushServer::enableRevAps);
    b.method("disableRevAps", &TGPushServer::disableRevAps);
    b.method("registerForRemoteNotificationTypes", &TGPushServer::registerForRemoteNotificationTypes);
    b.method("handleRevDeviceToken:", &TGPushServer::handleRevDeviceToken);
    b.method("handleRegRemoteNotificationsError:", &TGPushServer::handleRegRemoteNotificationsError);
    b.method(kWillPresent, &TGPushServer::willPresentNotification);
    b.method(kDidReceive, &TGPushServer::didReceiveNotificationResponse);
    b.property("multiDelegate", &TGPushServer::multiDelegate);
    b.property("pushErrorInfo", &TGPushServer::pushErrorInfo, &TGPushServer::setPushErrorInfo);
}

// Removes every observation made for this object, so no observer block outlives the server even
// when onDestroy never ran.
TGPushServer::~TGPushServer() { foundation::NSNotificationCenter::defaultCenter().removeObserver(this); }

void TGPushServer::onCreate()
{
    VX_CHECK_MAIN_THREAD();
    // Made before any notification can be forwarded; until then, and after onDestroy, forward
    // reaches nobody and answers zero.
    m_multiDelegate = objc::make<H5MultiDelegate>();
    enableRevAps();
    auto engine = TMBCore::Instance();
    auto settings = engine ? engine->settings() : nullptr;
    // Without an engine or settings, registration happens at once; with the delay set, it waits
    // for a later call of registerForRemoteNotificationTypes.
    if (!settings || !settings->isDelayRegisterPush())
        registerForRemoteNotificationTypes();
}

void TGPushServer::onDestroy()
{
    VX_CHECK_MAIN_THREAD();
    disableRevAps();
    m_multiDelegate = nullptr;
}

void TGPushServer::enableRevAps()
{
    VX_CHECK_MAIN_THREAD();
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    // The blocks hold the server weakly, so the observation does not keep it alive, and a
    // notification arriving after it went does nothing.
    Weak<TGPushServer> self = Ref<TGPushServer>(this);
    center.addObserver(this, TMBCoreRevDeviceToken, nullptr, [self](foundation::NSNotification const& notification) {
        if (auto alive = self.lock())
            alive->handleRevDeviceToken(notification.object);
    });
    center.addObserver(this, TMBCoreRegRemoteNotificationsError, nullptr, [self](foundation::NSNotification const& notification) {
        if (auto alive = self.lock())
            alive->handleRegRemoteNotificationsError(notification.object);
    });
}

void TGPushServer::disableRevAps()
{
    VX_CHECK_MAIN_THREAD();
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    // Only these two names are removed; any other observation of this object stays in place.
    center.removeObserver(this, TMBCoreRevDeviceToken);
    center.removeObserver(this, TMBCoreRegRemoteNotificationsError);
}

void TGPushServer::registerForRemoteNotificationTypes()
{
    VX_CHECK_MAIN_THREAD();
    // Once the registered bit is set, later calls return here, so the delegate change, the
    // permission request and the registration happen once.
    if (qn_mask_test(kRegisteredBit))
        return;
    auto center = UNUserNotificationCenter::currentNotificationCenter();
    center->setDelegate(Ref<NSObject>(this));
    // The authorization answer is ignored; refreshPushAuthored below rereads the permission state.
    center->requestAuthorizationWithOptions(usernotifications::UNAuthorizationOptionBadge | usernotifications::UNAuthorizationOptionSound
            | usernotifications::UNAuthorizationOptionAlert | usernotifications::UNAuthorizationOptionCarPlay,
        [](bool, Ref<foundation::NSError>) { });
    TGPush::refreshPushAuthored();
    uikit::UIApplication::sharedApplication()->registerForRemoteNotifications();
    qn_mask_set(kRegisteredBit);
}

int TGPushServer::forward(objc::Sel selector, std::function<void(NSObject*)> const& send)
{
    // Counts only members that answer the selector. For example, with three members of which one
    // answers, send runs once and 1 is returned; callers treat 0 as nobody being left to call the
    // completion handler.
    int reached = 0;
    if (!m_multiDelegate)
        return reached;
    m_multiDelegate->enumerateDelegateUsingBlock([&](Ref<NSObject> member) {
        if (member->respondsToSelector(selector)) {
            ++reached;
            send(member.get());
        }
    });
    return reached;
}

void TGPushServer::handleRevDeviceToken(Ref<NSObject> token)
{
    VX_CHECK_MAIN_THREAD();
    // Keeps the server alive for the whole call, in case a member's reaction releases the last
    // reference.
    Ref<TGPushServer> const keep(this);
    objc::Sel const selector("onRevDeviceToken:");
    // Members hear of the token first, then the server itself; the error path below uses the
    // opposite order.
    forward(selector, [&](NSObject* member) { objc::send(member, selector, token); });
    if (respondsToSelector(selector))
        objc::send(this, selector, token);
}

void TGPushServer::handleRegRemoteNotificationsError(Ref<NSObject> error)
{
    VX_CHECK_MAIN_THREAD();
    Ref<TGPushServer> const keep(this);
    // Stored before anyone is told, so a reader of pushErrorInfo inside a callback already sees
    // this error.
    m_pushErrorInfo = error;
    objc::Sel const selector("onRegRemoteNotificationsError:");
    if (respondsToSelector(selector))
        objc::send(this, selector, error);
    forward(selector, [&](NSObject* member) { objc::send(member, selector, error); });
}

void TGPushServer::addLocalRequest(std::string identifier, Ref<TGPush> owner)
{
    VX_CHECK_MAIN_THREAD();
    // Entries whose plugin went are dropped on each addition. A repeated identifier replaces its
    // earlier owner.
    std::erase_if(m_localOwners, [](auto const& entry) { return !entry.second.lock(); });
    m_localOwners[std::move(identifier)] = owner;
}

Ref<TGPush> TGPushServer::localOwner(Ref<UNNotification> const& notification) const
{
    // A notification without a request, or one with a remote push trigger, has no local owner and
    // goes to the members.
    if (!notification || !notification->request()
        || objc::ref_cast<usernotifications::UNPushNotificationTrigger>(notification->request()->trigger()))
        return nullptr;
    if (auto found = m_localOwners.find(notification->request()->identifier()); found != m_localOwners.end())
        if (auto owner = found->second.lock())
            return owner;
    // An unknown identifier or a dead owner falls back to the shared plugin; if that too is gone,
    // the members get the call.
    return TGPush::instance();
}

void TGPushServer::willPresentNotification(Ref<UNUserNotificationCenter> center, Ref<UNNotification> notification,
    PresentHandler handler)
{
    VX_CHECK_MAIN_THREAD();
    Ref<TGPushServer> const keep(this);
    // Every copy of once shares this flag, so the first caller runs the handler and every later
    // call returns. This holds whether the call comes from the owner, a member or the fallback
    // below; for example, two members each calling once run the handler a single time, with the
    // first one's options.
    auto called = std::make_shared<bool>(false);
    PresentHandler const once = [called, handler](unsigned long options) {
        if (std::exchange(*called, true))
            return;
        if (handler)
            handler(options);
    };
    objc::Sel const selector(kWillPresent);
    // A local notification firing in the foreground is only let show: the page hears of it
    // when the user taps it.
    if (auto owner = localOwner(notification)) {
        owner->willPresentNotification(center, notification, once);
        return;
    }
    int const members = forward(selector, [&](NSObject* member) { objc::send(member, selector, center, notification, once); });
    // No member answered the selector, so the server completes the call itself and asks to present
    // nothing.
    if (!members)
        once(usernotifications::UNNotificationPresentationOptionNone);
}

void TGPushServer::didReceiveNotificationResponse(Ref<UNUserNotificationCenter> center, Ref<UNNotificationResponse> response,
    ResponseHandler handler)
{
    VX_CHECK_MAIN_THREAD();
    Ref<TGPushServer> const keep(this);
    // When the app was not active at the tap, the engine's command object gets setPush(0) before
    // anyone handles the response.
    if (uikit::UIApplication::sharedApplication()->applicationState() != uikit::UIApplicationStateActive) {
        if (auto engine = TMBCore::Instance())
            engine->cmd()->setPush(0);
    }
    auto called = std::make_shared<bool>(false);
    ResponseHandler const once = [called, handler] {
        if (std::exchange(*called, true))
            return;
        if (handler)
            handler();
    };
    objc::Sel const selector(kDidReceive);
    // A nil response gives a nil notification, which localOwner refuses, so the response goes to
    // the members.
    if (auto owner = localOwner(response ? response->notification() : nullptr)) {
        owner->didReceiveNotificationResponse(center, response, once);
        return;
    }
    int const members = forward(selector, [&](NSObject* member) { objc::send(member, selector, center, response, once); });
    // No member answered, so the server completes the response itself; otherwise the centre's
    // handler would never be called.
    if (!members)
        once();
}
