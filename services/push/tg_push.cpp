#include "services/push/tg_push.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_local_notification.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_notifications.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/push/push_message_record.h"
#include "services/push/push_permission_state.h"

#include <cstdio>

OBJC_DEFINE_CLASS(TGPush)

namespace {

using foundation::Value;
using namespace services::push;
using usernotifications::UNNotification;
using usernotifications::UNNotificationContent;
using usernotifications::UNUserNotificationCenter;

std::string const kReceive(g_tmb_string_receive);
std::string const kClick(g_tmb_string_click);

// Process-wide state.
Weak<TGPush>& sharedInstance()
{
    static Weak<TGPush> shared;
    return shared;
}
bool clientInfoReady = false;
bool inactive = false;
bool adActionHandled = false;

Ref<NSObject> authorizationObject(std::optional<std::string> const& text)
{
    return text ? Ref<NSObject>(foundation::NSString::create(*text)) : nullptr;
}

// What a page sees of a local notification, whichever kind it is.
struct LocalNotification {
    bool isContent { false };
    std::string title;
    std::string subtitle;
    std::string body;
    std::string category;
    Value userInfo;
};

std::optional<LocalNotification> readLocal(Ref<NSObject> const& object)
{
    Ref<UNNotificationContent> content;
    if (auto notification = objc::ref_cast<UNNotification>(object))
        content = notification->request()->content();
    else
        content = objc::ref_cast<UNNotificationContent>(object);
    if (content)
        return LocalNotification { true, content->title(), content->subtitle(), content->body(), content->categoryIdentifier(), content->userInfo() };
    if (auto legacy = objc::ref_cast<uikit::UILocalNotification>(object))
        return LocalNotification { false, {}, {}, legacy->alertBody(), legacy->category(), legacy->userInfo() };
    return std::nullopt;
}

bool isAdvertisingPayload(Value const& payload)
{
    return payload.isDictionary() && payload["pushAction"].isString() && payload["pushAction"].asString() == g_tmb_string_adpushaction;
}

void postAdvertisingClick(Value const& payload)
{
    foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppDidClickADNotificationKey,
        payload.isNull() ? nullptr : foundation::box(payload));
}

Value withType(Value record, std::string const& type)
{
    if (record.isDictionary())
        record.mutableDictionary().set(std::string(g_tmb_string_type), type);
    return record;
}

bool isPushTriggered(Ref<UNNotification> const& notification)
{
    return notification && objc::ref_cast<usernotifications::UNPushNotificationTrigger>(notification->request()->trigger());
}

}

void TGPush::defineMethods(objc::ClassBuilder<TGPush>& b)
{
    TMBScriptActions::action(b, "getClientInfo:", &TGPush::getClientInfo);
    TMBScriptActions::action(b, "getClientInfoAsync:", &TGPush::getClientInfoAsync);
    TMBScriptActions::action(b, "addEventListener:", &TGPush::addEventListener);
    TMBScriptActions::action(b, "clear:", &TGPush::clear);
    b.classMethod("instance", &TGPush::instance);
    b.classMethod("notificationAuthorized", &TGPush::notificationAuthorized);
    b.classMethod("notificationAlertAuthorized", &TGPush::notificationAlertAuthorized);
    b.classMethod("notificationBadgeAuthorized", &TGPush::notificationBadgeAuthorized);
    b.classMethod("notificationSoundAuthorized", &TGPush::notificationSoundAuthorized);
    b.classMethod("refreshPushAuthored", &TGPush::refreshPushAuthored);
    b.classMethod("restoreAlertAuthorized", &TGPush::restoreAlertAuthorized);
    b.classMethod("isUserNotificationSettingSupportAlert", &TGPush::isUserNotificationSettingSupportAlert);
    b.method("onRevDeviceToken:", &TGPush::onRevDeviceToken);
    b.method("onRegRemoteNotificationsError:", &TGPush::onRegRemoteNotificationsError);
    b.method("userNotificationCenter:willPresentNotification:withCompletionHandler:", &TGPush::willPresentNotification);
    b.method("userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:", &TGPush::didReceiveNotificationResponse);
}

TGPush::TGPush()
    : m_listeners(*this)
{
}

TGPush::~TGPush() { foundation::NSNotificationCenter::defaultCenter().removeObserver(this); }

Ref<TGPush> TGPush::instance() { return sharedInstance().lock(); }

// Deliveries wait for a later turn (a timer of 0), in order; those that arrive before that turn
// share its timer, so a burst costs one timer rather than one each. A callback that throws is
// reported as a timer's error, and the deliveries after it go on the next timer.
char const* TGPush::deliveryScript()
{
    return "(function () {\n"
           "    var push = vexa.push = vexa.push || {};\n"
           "    var pending = [];\n"
           "    var scheduled = false;\n"
           "    function schedule() {\n"
           "        if (!scheduled && pending.length) {\n"
           "            scheduled = true;\n"
           "            setTimeout(flush, 0);\n"
           "        }\n"
           "    }\n"
           "    function flush() {\n"
           "        scheduled = false;\n"
           "        var batch = pending;\n"
           "        pending = [];\n"
           "        for (var i = 0; i < batch.length; i++) {\n"
           "            try {\n"
           "                var cbHandle = vexa.push.__Mkey__Push__ || __Mkey__Push__;\n"
           "                cbHandle.execCallback_Push(batch[i][0], batch[i][1], batch[i][2]);\n"
           "            } catch (e) {\n"
           "                pending = batch.slice(i + 1).concat(pending);\n"
           "                schedule();\n"
           "                throw e;\n"
           "            }\n"
           "        }\n"
           "    }\n"
           "    push.__deliver__ = function (id, type, record) {\n"
           "        pending.push([id, type, record]);\n"
           "        schedule();\n"
           "    };\n"
           "})();\n";
}

// Hooks.

void TGPush::onCreate()
{
    if (auto frame = JSFrameContext(); frame && frame->webEngine())
        frame->webEngine()->addPageScript(deliveryScript());

    auto& center = foundation::NSNotificationCenter::defaultCenter();
    Weak<TGPush> self = Ref<TGPush>(this);
    center.addObserver(this, uikit::UIApplicationWillResignActiveNotification, nullptr, [self](auto const&) {
        inactive = true;
        if (auto alive = self.lock())
            alive->m_handleOfflineMsg = true;
    });
    center.addObserver(this, uikit::UIApplicationDidBecomeActiveNotification, nullptr, [](auto const&) { inactive = false; });
    center.addObserver(this, TMBCoreAppDidRevLocalNotificationKey, nullptr, [self](foundation::NSNotification const& notification) {
        if (auto alive = self.lock())
            alive->onRevLocationNotification(notification.object, !inactive);
    });
    center.addObserver(this, TMBCoreAppDidRevApnsKey, nullptr, [self](foundation::NSNotification const& notification) {
        if (auto alive = self.lock()) {
            alive->m_handleOfflineMsg = false;
            alive->onRevRemoteNotification(foundation::unbox(notification.object), !inactive);
        }
    });

    if (auto engine = TMBCore::Instance(); engine && engine->launchOptions()) {
        auto options = engine->launchOptions();
        if (auto remote = options->objectForKey(uikit::UIApplicationLaunchOptionsRemoteNotificationKey)) {
            m_handleOfflineMsg = false;
            engine->cmd()->setPush(0);
            saveRemoteMessage(foundation::unbox(remote), false);
        }
        if (auto local = options->objectForKey(uikit::UIApplicationLaunchOptionsLocalNotificationKey)) {
            engine->cmd()->setPush(0);
            saveLocalMessage(local, false);
        }
    }
    if (!sharedInstance().lock())
        sharedInstance() = Ref<TGPush>(this);
}

void TGPush::onDestroy()
{
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    center.removeObserver(this, uikit::UIApplicationWillResignActiveNotification);
    center.removeObserver(this, uikit::UIApplicationDidBecomeActiveNotification);
    center.removeObserver(this, TMBCoreAppDidRevLocalNotificationKey);
    center.removeObserver(this, TMBCoreAppDidRevApnsKey);
}

int TGPush::authorizeStatus() { return TGAuthorizeStatusAuthorized; }

// Actions.

Value TGPush::clientInfo()
{
    std::string hex;
    auto engine = TMBCore::Instance();
    if (auto token = engine ? engine->deviceToken() : nullptr) {
        for (std::uint8_t byte : token->bytes()) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%0.2hhx", byte);
            hex += digits;
        }
    }
    return Value::dictionary({ { std::string(g_tmb_string_token), hex } });
}

Ref<foundation::NSData> TGPush::getClientInfo(Ref<TGMethod>) { return resultWithJSON(clientInfo()); }

Ref<NSObject> TGPush::getPushServer() { return nullptr; }

void TGPush::getClientInfoAsync(Ref<TGMethod> method)
{
    std::string const callbackId = runtime::CallArguments(*method).callbackId();
    auto server = getPushServer();
    objc::Class const* platform = objc::classNamed("TGPushServerAct");
    if (!server || !platform || !server->isKindOfClass(platform)) {
        toErrorCallback(callbackId, -1, "no push platform");
        return;
    }
    objc::send(server, "registerForRemoteNotificationTypes");
    if (clientInfoReady) {
        toSucessCallback(callbackId, clientInfo().asDictionary());
        return;
    }
    m_clientInfoCallbackId = callbackId;
    m_clientInfoWebId = method->htmlID();
}

void TGPush::clear(Ref<TGMethod>)
{
    auto application = uikit::UIApplication::sharedApplication();
    auto const scheduled = application->scheduledLocalNotifications();
    application->setScheduledLocalNotifications(foundation::NSArray::create(scheduled->items()));
    application->setApplicationIconBadgeNumber(1);
    application->setApplicationIconBadgeNumber(0);
}

void TGPush::addEventListener(Ref<TGMethod> method)
{
    Value const& callbackId = method->getArgumentAtIndex(1);
    Value const& requested = method->getArgumentAtIndex(2);
    std::string const type = requested.isString() && requested.asString() == kClick ? kClick : kReceive;
    if (!callbackId.isString())
        return;
    // The listener belongs to the calling page, whatever page id the script passed.
    m_listeners.add(type, callbackId.asString(), method->htmlID());

    bool anyReceived = false;
    if (auto queued = m_apsCache.find(type); queued != m_apsCache.end()) {
        auto const messages = queued->second;
        for (auto const& message : messages) {
            auto record = packageApsMessage(message, type).record;
            if (kavopush20(message))
                record = withType(buildForceNotificationPayload(record, message), type);
            anyReceived = deliver(std::move(record)) || anyReceived;
        }
        if (anyReceived)
            m_apsCache.erase(type);
    }
    bool anyHandled = false;
    if (auto queued = m_localNotiCache.find(type); queued != m_localNotiCache.end()) {
        auto const notifications = queued->second;
        for (auto const& notification : notifications)
            anyHandled = processLocalMessage(notification, type) || anyHandled;
        if (anyHandled)
            m_localNotiCache.erase(type);
    }
}

// A push service's calls.

void TGPush::onRevDeviceToken(Ref<NSObject>)
{
    clientInfoReady = true;
    handleClinetInfoReady();
}

void TGPush::onRegRemoteNotificationsError(Ref<NSObject>)
{
    clientInfoReady = true;
    handleClinetInfoReady();
}

void TGPush::handleClinetInfoReady()
{
    if (!clientInfoReady || m_clientInfoCallbackId.empty() || m_clientInfoWebId.empty())
        return;
    toSucessCallback(std::exchange(m_clientInfoCallbackId, {}), std::exchange(m_clientInfoWebId, {}), clientInfo().asDictionary(), false);
}

void TGPush::handleRemoteNotification(Value const&) { }

void TGPush::dispatchEventWithPayload(bool isReceive, Value const& payload)
{
    std::string const type = isReceive ? kReceive : kClick;
    if (!deliver(withType(payload.isDictionary() ? payload : Value(Value::Dictionary()), type)))
        saveRemoteMessage(payload, isReceive);
}

void TGPush::dispatchEventStandardPayload(bool isReceive, Value const& payload) { onRevRemoteNotification(payload, isReceive); }

// The notification centre.

void TGPush::willPresentNotification(Ref<UNUserNotificationCenter>, Ref<UNNotification> notification,
    std::function<void(unsigned long)> handler)
{
    if (isPushTriggered(notification)) {
        onRevRemoteNotification(notification->request()->content()->userInfo(), true);
        if (handler)
            handler(usernotifications::UNNotificationPresentationOptionNone);
        return;
    }
    if (handler)
        handler(usernotifications::UNNotificationPresentationOptionBadge | usernotifications::UNNotificationPresentationOptionSound
            | usernotifications::UNNotificationPresentationOptionAlert);
}

void TGPush::didReceiveNotificationResponse(Ref<UNUserNotificationCenter>, Ref<usernotifications::UNNotificationResponse> response,
    std::function<void()> handler)
{
    Ref<TGPush> const keep(this);
    if (uikit::UIApplication::sharedApplication()->applicationState() != uikit::UIApplicationStateActive) {
        if (auto engine = TMBCore::Instance())
            engine->cmd()->setPush(0);
    }
    auto notification = response ? response->notification() : nullptr;
    if (isPushTriggered(notification))
        onRevRemoteNotification(notification->request()->content()->userInfo(), false);
    else if (notification)
        onRevLocationNotification(notification->request()->content(), false);
    if (handler)
        handler();
}

// Arrivals.

void TGPush::onRevRemoteNotification(Value const& original, bool isReceive)
{
    Ref<TGPush> const keep(this);
    handleRemoteNotification(original);
    Value message = original;
    if (message.isString()) {
        auto parsed = jsonStringToObject(message);
        if (parsed && parsed->isDictionary())
            message = std::move(*parsed);
    }
    if (kavopush20ForceNotification(message) && isReceive) {
        forcePushToPathNotifaction(message);
        return;
    }
    auto packaged = packageApsMessage(message, isReceive ? kReceive : kClick);
    if (kavopush20(message))
        packaged.record = buildForceNotificationPayload(packaged.record, message);
    std::string const type = isReceive || packaged.silent ? kReceive : kClick;
    if (!deliver(withType(std::move(packaged.record), type)))
        saveRemoteMessage(std::move(message), type == kReceive);
}

void TGPush::onRevLocationNotification(Ref<NSObject> notification, bool isReceive)
{
    Ref<TGPush> const keep(this);
    std::string const type = isReceive && !inactive ? kReceive : kClick;
    auto local = readLocal(notification);
    if (!local)
        return;
    if (local->isContent && local->category == g_tmb_string_adpushaction) {
        if (type == kClick)
            postAdvertisingClick(local->userInfo["payload"]);
        return;
    }
    if (!local->isContent && isAdvertisingPayload(local->userInfo["payload"])) {
        postAdvertisingClick(local->userInfo["payload"]);
        return;
    }
    if (!processLocalMessage(notification, type))
        saveLocalMessage(notification, type == kReceive);
}

bool TGPush::processLocalMessage(Ref<NSObject> notification, std::string const& type)
{
    auto local = readLocal(notification);
    if (!local)
        return false;
    if (local->isContent && local->category == g_tmb_string_adpushaction) {
        if (type == kClick)
            runPushActions(local->userInfo["payload"]);
        return true;
    }
    if (type == kClick && isAdvertisingPayload(local->userInfo["payload"])) {
        runPushActions(local->userInfo["payload"]);
        return true;
    }
    Value record = Value::dictionary({
        { std::string(g_tmb_string_title), local->isContent && !local->title.empty() ? local->title : displayName() },
        { std::string(g_tmb_string_content), local->body },
        { std::string(g_tmb_string_payload), local->userInfo["payload"] },
        { std::string(g_tmb_string_aps), Value() },
    });
    if (!local->subtitle.empty())
        record.mutableDictionary().set("subtitle", local->subtitle);
    if (kavopush20(local->userInfo))
        record = withType(buildForceNotificationPayload(record, local->userInfo), type);
    if (m_path) {
        record.mutableDictionary().set("path", *m_path);
        record.mutableDictionary().set("force_notification", m_forceNotification);
        m_path.reset();
        m_forceNotification = false;
    }
    auto const listeners = m_listeners.listenersOf(type);
    for (auto const& listener : listeners)
        trigger(listener, type, record);
    return !listeners.empty();
}

void TGPush::forcePushToPathNotifaction(Value const& message)
{
    auto notification = objc::make<uikit::UILocalNotification>();
    notification->setFireDate(0);
    notification->setAlertTitle(formatObject(message[g_tmb_string_title]));
    notification->setAlertBody(formatObject(message[g_tmb_string_content]));
    notification->setUserInfo(message);
    uikit::UIApplication::sharedApplication()->scheduleLocalNotification(notification);
}

void TGPush::runPushActions(Value const&) { }

// Delivery.

bool TGPush::deliver(Value record)
{
    std::string const type = record[g_tmb_string_type].isString() ? record[g_tmb_string_type].asString() : std::string();
    record = withVersion2Aps(record);
    auto const listeners = m_listeners.listenersOf(type);
    for (auto const& listener : listeners)
        trigger(listener, type, record);
    return !listeners.empty();
}

void TGPush::trigger(runtime::EventListeners::Listener const& listener, std::string const& type, Value const& record)
{
    auto app = appContext();
    auto frame = app ? app->appWindow()->getFrameByID(listener.frameID) : nullptr;
    auto engine = frame ? frame->webEngine() : nullptr;
    if (!engine)
        return;
    engine->callScriptFunction(kDeliverFunction, Value::Array { listener.callbackId, type, record });
}

// Queues.

void TGPush::saveRemoteMessage(Value message, bool isReceive)
{
    if (message.isNull())
        return;
    if (isReceive)
        m_apsCache[kReceive].push_back(std::move(message));
    else
        m_apsCache[kClick] = { std::move(message) };
}

void TGPush::saveLocalMessage(Ref<NSObject> notification, bool isReceive)
{
    if (!notification)
        return;
    if (isReceive) {
        m_localNotiCache[kReceive].push_back(std::move(notification));
        return;
    }
    if (!adActionHandled) {
        auto local = readLocal(notification);
        Value const payload = local ? local->userInfo["payload"] : Value();
        bool const legacyAd = local && !local->isContent && local->category == g_tmb_string_adpushaction && !payload.isNull();
        if (legacyAd || isAdvertisingPayload(payload)) {
            adActionHandled = true;
            runPushActions(payload);
            return;
        }
    }
    m_localNotiCache[kClick] = { std::move(notification) };
}

std::vector<Value> TGPush::remoteMessagesOfType(std::string const& type) const
{
    auto found = m_apsCache.find(type);
    return found == m_apsCache.end() ? std::vector<Value> {} : found->second;
}

std::size_t TGPush::localMessageCountOfType(std::string const& type) const
{
    auto found = m_localNotiCache.find(type);
    return found == m_localNotiCache.end() ? 0 : found->second.size();
}

// The permission state.

Ref<NSObject> TGPush::notificationAuthorized() { return authorizationObject(services::PushPermissionState::current().authorization); }
Ref<NSObject> TGPush::notificationAlertAuthorized() { return authorizationObject(services::PushPermissionState::current().alert); }
Ref<NSObject> TGPush::notificationBadgeAuthorized() { return authorizationObject(services::PushPermissionState::current().badge); }
Ref<NSObject> TGPush::notificationSoundAuthorized() { return authorizationObject(services::PushPermissionState::current().sound); }

void TGPush::refreshPushAuthored()
{
    UNUserNotificationCenter::currentNotificationCenter()->getNotificationSettingsWithCompletionHandler(
        [](Ref<usernotifications::UNNotificationSettings> settings) {
            if (settings)
                services::PushPermissionState::store(*settings);
        });
}

void TGPush::restoreAlertAuthorized()
{
    UNUserNotificationCenter::currentNotificationCenter()->getNotificationSettingsWithCompletionHandler(
        [](Ref<usernotifications::UNNotificationSettings> settings) {
            if (settings)
                services::PushPermissionState::storeAlertEnabled(*settings);
        });
}

bool TGPush::isUserNotificationSettingSupportAlert()
{
    // Read before the new read is asked for: its answer comes on another thread and could
    // otherwise land first.
    bool const enabled = services::PushPermissionState::alertEnabled();
    restoreAlertAuthorized();
    return enabled;
}

void TGPush::resetProcessState()
{
    sharedInstance() = nullptr;
    clientInfoReady = false;
    inactive = false;
    adActionHandled = false;
    services::PushPermissionState::reset();
}
