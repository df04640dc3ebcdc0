/*
 * Connects remote and local notifications to page scripts that registered receive or click
 * listeners. Notifications arrive from notification-centre observers, the centre's delegate calls
 * and the launch options. Each one is turned into a record and handed to the page's
 * vexa.push.__deliver__, which runs the callbacks in batches on a zero-delay timer. A message that
 * no listener takes is queued by type in m_apsCache or m_localNotiCache and replayed when
 * addEventListener registers that type. createMessage and createLocalActionMessage build
 * notification content, may attach an icon, and schedule it; advertising payloads run as push
 * actions on a later turn instead of being delivered.
 */
#include "services/push/tg_push.h"

#include "platform/dispatch/main_thread_check.h"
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
#include "platform/foundation/ns_url.h"
#include "platform/foundation/ns_uuid.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/system_log.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_window_strings.h"
#include "runtime/paths/is_web_url_string.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/paths/qn_url_encode.h"
#include "runtime/ui/qn_h5_screen_advertising_browser.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_notifications.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/main_thread_work.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/push/local_notification_icon.h"
#include "services/push/push_message_record.h"
#include "services/push/tg_push_server.h"
#include "services/push/push_permission_state.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

OBJC_DEFINE_CLASS(TGPush)

namespace {

using foundation::Value;
using namespace services::push;
using usernotifications::UNNotification;
using usernotifications::UNNotificationContent;
using usernotifications::UNUserNotificationCenter;

// The only two listener types. Any type other than click is treated as receive.
std::string const kReceive(g_tmb_string_receive);
std::string const kClick(g_tmb_string_click);

// Process-wide state.
Weak<TGPush>& sharedInstance()
{
    // Held weakly, so the shared instance does not keep the plugin alive; instance() returns null
    // once it is gone.
    static Weak<TGPush> shared;
    return shared;
}
// Set when either the device token or a registration error arrives, so a failed registration also
// answers with client info, carrying an empty token.
bool clientInfoReady = false;
// True from resign-active until become-active. While it is set, local arrivals count as clicks.
bool inactive = false;
// Once a click-launched advertising notification has queued its actions, later ones and
// createLocalActionMessage do nothing until resetProcessState runs.
bool adActionHandled = false;
// The number of the last script notification's identifier.
int scriptMessageNumber = 0;

constexpr char kLogCategory[] = "push";

// The user-info entry marking a notification a script made: scripts set only its "payload".
constexpr char kScriptOrigin[] = "vexa.push.origin";

Ref<NSObject> authorizationObject(std::optional<std::string> const& text)
{
    // No stored string gives a null object, so the class methods answer nil before the first
    // settings read.
    return text ? Ref<NSObject>(foundation::NSString::create(*text)) : nullptr;
}

// What a page sees of a local notification, whichever kind it is.
struct LocalNotification {
    // True for UNNotificationContent-based notifications, which carry a title and subtitle. Legacy
    // UILocalNotification objects fill in only the body, category and userInfo.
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
    // A UNNotification is unwrapped to its request's content, and bare content is used directly.
    // Anything else is tried as a legacy notification and otherwise gives nullopt, which callers
    // drop.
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
    // The payload counts as advertising only when its pushAction is text equal to the advertising
    // action; any other type, including a non-text value, does not count.
    return payload.isDictionary() && payload[g_tmb_string_pushAction].isString()
        && payload[g_tmb_string_pushAction].asString() == g_tmb_string_adpushaction;
}

// The marker counts whatever its boolean value is; only its presence as a boolean matters.
bool isScriptMade(Value const& userInfo) { return userInfo.isDictionary() && userInfo[kScriptOrigin].isBool(); }

// An advertising payload whose actions may run: never one a script made.
bool runsPushActions(LocalNotification const& local)
{
    return !isScriptMade(local.userInfo) && isAdvertisingPayload(local.userInfo["payload"]);
}

std::string lowercased(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::filesystem::path sandboxFolder(bool library)
{
    auto sandbox = foundation::Sandbox::current();
    // Without a sandbox, both folder kinds fall back to the same folder under the system temp
    // directory.
    if (!sandbox)
        return std::filesystem::temp_directory_path() / "LocalNotificationImages";
    return (library ? sandbox->library() : sandbox->tmp()) / "LocalNotificationImages";
}

// The file a script path names, links resolved, when it still lies inside the root the path
// names (the root itself may be reached through a link).
std::optional<std::filesystem::path> fileInsideItsRoot(std::string const& scriptPath, JTPathContext const& context)
{
    namespace fs = std::filesystem;
    // Maps the script path to an absolute path and back to a relative one. The relative form's
    // first component, up to and including the first '/', names the root.
    auto mapped = JTPathUtil::absolutePath(scriptPath, context);
    auto relative = mapped ? JTPathUtil::relativePath(*mapped, context) : std::nullopt;
    if (!relative)
        return std::nullopt;
    // For "root/img/a.png" the root is "root/". A relative path with no '/' makes find return
    // npos, and npos + 1 wraps to 0, so the root is built from the empty text.
    auto rootFolder = JTPathUtil::absolutePath(relative->substr(0, relative->find('/') + 1), context);
    std::error_code error;
    // Both paths are canonicalised, so links in the file path and in the root path are resolved
    // before they are compared.
    auto const real = fs::canonical(*mapped, error);
    if (error || !rootFolder)
        return std::nullopt;
    auto const realRoot = fs::canonical(*rootFolder, error);
    if (error)
        return std::nullopt;
    // A file that resolves outside the root gives a relative path starting with "..". A path equal
    // to the root gives an empty one, and directories fail is_regular_file; all three are
    // rejected.
    auto const inside = real.lexically_relative(realRoot);
    if (inside.empty() || *inside.begin() == ".." || !fs::is_regular_file(real, error))
        return std::nullopt;
    return real;
}

long long integerValue(Value const& value)
{
    // A number from a server may lie past the range: it saturates.
    if (value.isNumber())
        return value.asInt();
    // strtoll reads leading digits in base 10, so "12abc" gives 12 and non-numeric text gives 0;
    // any other value gives 0.
    if (value.isString())
        return std::strtoll(value.asString().c_str(), nullptr, 10);
    return 0;
}

Value unboxedDictionary(Ref<NSObject> const& object)
{
    // Anything that does not unbox to a dictionary becomes null, so the adapters and push actions
    // only ever see dictionaries or null.
    Value value = object ? foundation::unbox(object) : Value();
    return value.isDictionary() ? value : Value();
}

void postAdvertisingClick(Value const& payload)
{
    // A null payload posts the notification with no object.
    foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppDidClickADNotificationKey,
        payload.isNull() ? nullptr : foundation::box(payload));
}

Value withType(Value record, std::string const& type)
{
    // A record that is not a dictionary passes through without a type.
    if (record.isDictionary())
        record.mutableDictionary().set(std::string(g_tmb_string_type), type);
    return record;
}

bool isPushTriggered(Ref<UNNotification> const& notification)
{
    // Only a push trigger marks a notification as remote. Notifications scheduled here use
    // interval triggers and take the local path.
    return notification && objc::ref_cast<usernotifications::UNPushNotificationTrigger>(notification->request()->trigger());
}

}

void TGPush::defineMethods(objc::ClassBuilder<TGPush>& b)
{
    TMBScriptActions::action(b, "getClientInfo:", &TGPush::getClientInfo);
    TMBScriptActions::action(b, "getClientInfoAsync:", &TGPush::getClientInfoAsync);
    TMBScriptActions::action(b, "addEventListener:", &TGPush::addEventListener);
    TMBScriptActions::action(b, "clear:", &TGPush::clear);
    TMBScriptActions::action(b, "createMessage:", &TGPush::createMessage);
    // These are registered as plain selectors for native callers; only the methods above go
    // through TMBScriptActions as script actions.
    b.method("createLocalActionMessage:", &TGPush::createLocalActionMessage);
    b.method("procressPushActions:", &TGPush::procressPushActions);
    b.method("reportPushActionOnMainThread:", &TGPush::reportPushActionOnMainThread);
    b.method("procressPushCmdOnMainThread:", &TGPush::procressPushCmdOnMainThread);
    b.method("webviewWillClosed:", &TGPush::webviewWillClosed);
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
    b.method("handleClinetInfoReady", &TGPush::handleClinetInfoReady);
    b.method("getPushServer", &TGPush::getPushServer);
    // The adapters unbox the object argument to a Value; a null object becomes a null Value.
    b.method("handleRemoteNotification:", +[](TGPush& self, Ref<NSObject> message) {
        self.handleRemoteNotification(message ? foundation::unbox(message) : Value());
    });
    b.method("dispatchEvent:withPayload:", +[](TGPush& self, bool isReceive, Ref<NSObject> payload) {
        self.dispatchEventWithPayload(isReceive, unboxedDictionary(payload));
    });
    b.method("dispatchEvent:standardPayload:", +[](TGPush& self, bool isReceive, Ref<NSObject> payload) {
        self.dispatchEventStandardPayload(isReceive, unboxedDictionary(payload));
    });
    b.method("clearRemoteMessageWithType:", &TGPush::clearRemoteMessageWithType);
    b.method("clearLocalMessageWithType:", &TGPush::clearLocalMessageWithType);
    b.method("clearRemoteMessage", &TGPush::clearRemoteMessage);
    b.method("clearLocalMessage", &TGPush::clearLocalMessage);
    b.method("getRemoteMessageWithType:", &TGPush::getRemoteMessageWithType);
    b.method("getLocalMessageWithType:", &TGPush::getLocalMessageWithType);
}

TGPush::TGPush()
    : m_listeners(*this)
{
}

// Removes every observation this object holds, including any left behind if onDestroy was never
// called.
TGPush::~TGPush() { foundation::NSNotificationCenter::defaultCenter().removeObserver(this); }

Ref<TGPush> TGPush::instance() { return sharedInstance().lock(); }

// Deliveries wait for a later turn (a timer of 0), in order; those that arrive before that turn
// share its timer, so a burst costs one timer rather than one each. A callback that throws is
// reported as a timer's error, and the deliveries after it go on the next timer.
char const* TGPush::deliveryScript()
{
    // In a batch of three where the second callback throws, the third is put before anything
    // queued since, on a fresh timer, and the exception then propagates.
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
    // Adds the delivery script when the plugin is created, so the page has __deliver__ before any
    // record is delivered.
    if (auto frame = JSFrameContext(); frame && frame->webEngine())
        frame->webEngine()->addPageScript(deliveryScript());

    auto& center = foundation::NSNotificationCenter::defaultCenter();
    // Each observer captures only a weak reference, so the centre's blocks do not keep the plugin
    // alive; inactive is updated even after the plugin is gone.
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
            alive->onRevRemoteNotification(notification.userInfo, !inactive);
        }
    });

    // A notification the app was launched from is queued as a click rather than delivered, since
    // no page can have registered a listener yet.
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
    // The first live instance becomes the shared one, and a later instance does not replace it
    // while it is still alive.
    if (!sharedInstance().lock())
        sharedInstance() = Ref<TGPush>(this);
}

void TGPush::onDestroy()
{
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    // Removes the four named observations added in onCreate.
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
            // Each byte becomes two lowercase hex digits, so 0x0a 0xff gives "0aff". Without an
            // engine or a token the text is empty.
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
    VX_CHECK_MAIN_THREAD();
    std::string const callbackId = runtime::CallArguments(*method).callbackId();
    auto server = getPushServer();
    objc::Class const* platform = objc::classNamed("TGPushServerAct");
    // Answers with error -1 unless the push server is an instance of TGPushServerAct.
    if (!server || !platform || !server->isKindOfClass(platform)) {
        toErrorCallback(callbackId, -1, "no push platform");
        return;
    }
    // Asks for registration on every call. If the token has already arrived the answer is
    // immediate; otherwise the callback and page id are kept for handleClinetInfoReady, and a
    // newer pending call replaces an older one.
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
    VX_CHECK_MAIN_THREAD();
    auto application = uikit::UIApplication::sharedApplication();
    auto const scheduled = application->scheduledLocalNotifications();
    application->setScheduledLocalNotifications(foundation::NSArray::create(scheduled->items()));
    application->setApplicationIconBadgeNumber(1);
    application->setApplicationIconBadgeNumber(0);
}

void TGPush::addEventListener(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    // Index 1 holds the callback id and index 2 the type; any type other than click registers as
    // receive.
    auto const callbackId = args.string(1);
    std::string const type = args.string(2) == kClick ? kClick : kReceive;
    // Without a callback id nothing is registered and no queue is replayed.
    if (!callbackId)
        return;
    // The listener belongs to the calling page, whatever page id the script passed.
    m_listeners.add(type, *callbackId, method->htmlID());

    bool anyReceived = false;
    if (auto queued = m_apsCache.find(type); queued != m_apsCache.end()) {
        // Works on a copy of the queue, which is erased only after the loop and only if at least
        // one message reached a listener; otherwise it stays for a later listener.
        auto const messages = queued->second;
        for (auto const& message : messages) {
            auto record = packageApsMessage(message, type).record;
            // Version-2 messages get their raw fields copied in, and withType restores the
            // asked-for type that buildForceNotificationPayload overwrote.
            if (kavopush20(message))
                record = withType(buildForceNotificationPayload(record, message), type);
            // deliver is called before the ||, so each queued message is delivered even after an
            // earlier one succeeded.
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
    // Needs the ready flag and both stored ids; an answer that arrives with no pending call does
    // nothing.
    if (!clientInfoReady || m_clientInfoCallbackId.empty() || m_clientInfoWebId.empty())
        return;
    // std::exchange clears both ids, so a pending call is answered only once.
    toSucessCallback(std::exchange(m_clientInfoCallbackId, {}), std::exchange(m_clientInfoWebId, {}), clientInfo().asDictionary(), false);
}

void TGPush::handleRemoteNotification(Value const&) { }

void TGPush::dispatchEventWithPayload(bool isReceive, Value const& payload)
{
    std::string const type = isReceive ? kReceive : kClick;
    // This payload is delivered as given, with only its type set, and without packaging; a payload
    // that is not a dictionary is delivered as an empty record. With no listener, the raw payload
    // is queued.
    if (!deliver(withType(payload.isDictionary() ? payload : Value(Value::Dictionary()), type)))
        saveRemoteMessage(payload, isReceive);
}

void TGPush::dispatchEventStandardPayload(bool isReceive, Value const& payload) { onRevRemoteNotification(payload, isReceive); }

// The notification centre.

void TGPush::willPresentNotification(Ref<UNUserNotificationCenter>, Ref<UNNotification> notification,
    std::function<void(unsigned long)> handler)
{
    VX_CHECK_MAIN_THREAD();
    // A remote notification that arrives in the foreground is delivered as a receive and not
    // shown. Other notifications are shown with badge, sound and alert.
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
    VX_CHECK_MAIN_THREAD();
    // Holds a reference for the whole call, including the handler call at its end.
    Ref<TGPush> const keep(this);
    if (uikit::UIApplication::sharedApplication()->applicationState() != uikit::UIApplicationStateActive) {
        if (auto engine = TMBCore::Instance())
            engine->cmd()->setPush(0);
    }
    auto notification = response ? response->notification() : nullptr;
    // Taps on remote notifications become clicks, and taps on anything else take the local path as
    // clicks. A response without a notification only calls the handler.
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
    VX_CHECK_MAIN_THREAD();
    // Holds a reference to the plugin for the whole call.
    Ref<TGPush> const keep(this);
    handleRemoteNotification(original);
    Value message = original;
    // JSON text that parses to a dictionary replaces the message; any other text stays as it is.
    if (message.isString()) {
        auto parsed = jsonStringToObject(message);
        if (parsed && parsed->isDictionary())
            message = std::move(*parsed);
    }
    // A forced version-2 message arriving as a receive is re-shown as a local notification and is
    // neither delivered nor queued.
    if (kavopush20ForceNotification(message) && isReceive) {
        forcePushToPathNotifaction(message);
        return;
    }
    auto packaged = packageApsMessage(message, isReceive ? kReceive : kClick);
    if (kavopush20(message))
        packaged.record = buildForceNotificationPayload(packaged.record, message);
    // A silent message counts as a receive even when it arrives as a tap.
    std::string const type = isReceive || packaged.silent ? kReceive : kClick;
    // With no listener, the parsed message is queued rather than the record, so a later replay
    // packages it again under the listener's type.
    if (!deliver(withType(std::move(packaged.record), type)))
        saveRemoteMessage(std::move(message), type == kReceive);
}

void TGPush::onRevLocationNotification(Ref<NSObject> notification, bool isReceive)
{
    VX_CHECK_MAIN_THREAD();
    Ref<TGPush> const keep(this);
    // Even when the caller reports a receive, an inactive app turns it into a click.
    std::string const type = isReceive && !inactive ? kReceive : kClick;
    auto local = readLocal(notification);
    if (!local)
        return;
    // Advertising content notifications are never delivered to pages. A click posts the
    // advertising notification, a receive is dropped, and neither is queued.
    if (local->isContent && local->category == g_tmb_string_adpushaction) {
        if (type == kClick)
            postAdvertisingClick(local->userInfo["payload"]);
        return;
    }
    // Legacy advertising notifications that a script did not make are posted whatever their type
    // is.
    if (!local->isContent && runsPushActions(*local)) {
        postAdvertisingClick(local->userInfo["payload"]);
        return;
    }
    if (!processLocalMessage(notification, type))
        saveLocalMessage(notification, type == kReceive);
}

bool TGPush::processLocalMessage(Ref<NSObject> notification, std::string const& type)
{
    // Serves both new arrivals and replays. On replay, an advertising notification queues push
    // actions instead of posting, and true means the queue entry was handled.
    auto local = readLocal(notification);
    if (!local)
        return false;
    if (local->isContent && local->category == g_tmb_string_adpushaction) {
        if (type == kClick)
            queuePushActions(local->userInfo["payload"]);
        return true;
    }
    if (type == kClick && runsPushActions(*local)) {
        queuePushActions(local->userInfo["payload"]);
        return true;
    }
    // The title is the content's title when it is not empty, and the display name otherwise. Only
    // the payload entry of userInfo is passed on, and aps is null.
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
    // The path and force_notification from the last createMessage call are attached to the next
    // local record processed, whichever notification it belongs to, and are then cleared.
    if (m_path) {
        record.mutableDictionary().set("path", *m_path);
        record.mutableDictionary().set("force_notification", m_forceNotification);
        m_path.reset();
        m_forceNotification = false;
    }
    // The record carries a type only in the version-2 branch, but each listener is still called
    // with the type passed in here.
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
    // Keeps the whole message as userInfo, so when the notification comes back, the local path
    // reads its payload entry.
    notification->setUserInfo(message);
    uikit::UIApplication::sharedApplication()->scheduleLocalNotification(notification);
}

// Local notifications.

void TGPush::createMessage(Ref<TGMethod> method)
{
    VX_CHECK_MAIN_THREAD();
    runtime::CallArguments args(*method);
    // Argument 0 is the body, 1 the payload and 2 the options. path and force_notification are
    // stored on the plugin for the next local record.
    auto const options = args.options(2);
    Value const& payload = args[1];
    m_path = options.text("path");
    m_forceNotification = options.boolean("force_notification", false);

    auto content = objc::make<UNNotificationContent>();
    content->setBody(args.text(0).value_or(std::string()));
    // Only a text or dictionary payload is kept; the origin marker is always set.
    Value::Dictionary info;
    if (payload.isString() || payload.isDictionary())
        info.set(std::string(g_tmb_string_payload), payload);
    // Marks the notification as a script's, so no payload can make it an advertising message.
    info.set(kScriptOrigin, true);
    content->setUserInfo(Value(std::move(info)));
    // Sound defaults to system, and only "none", in any letter case, turns it off.
    auto const sound = options.text("sound", std::string(g_tmb_string_system));
    content->setSound(lowercased(sound.value_or(std::string())) != g_tmb_string_none);
    if (auto title = options.text(g_tmb_string_title))
        content->setTitle(*title);
    if (auto subtitle = options.text("subtitle"))
        content->setSubtitle(*subtitle);
    // This delay is in seconds, while createLocalActionMessage reads milliseconds.
    double const delay = options.number(g_tmb_string_delay, 0);

    // With cover, the counter is not advanced, so the identifier repeats the previous message's.
    // After two messages the number is 2, and a covering third message uses the same identifier as
    // the second.
    if (!options.boolean("cover", false))
        ++scriptMessageNumber;
    // The number is appended to a fixed prefix.
    std::string identifier = "QNPushID232" + std::to_string(scriptMessageNumber);

    auto const icon = options.text(g_tmb_string_icon).value_or(std::string());
    if (icon.empty()) {
        schedule(std::move(identifier), content, delay, Ref<TGPush>(this));
        return;
    }
    if (isWebUrlString(icon)) {
        // A script's web icon is URL-encoded and saved under the library folder.
        scheduleWithWebIcon(qn_URLEncode(icon), sandboxFolder(true), std::move(identifier), content, delay);
        return;
    }
    // A script's path must map inside the script roots, links resolved, or nothing is attached.
    if (auto real = fileInsideItsRoot(icon, pathContext()))
        if (auto attachment = copiedIcon(*real, sandboxFolder(false)))
            content->setAttachments({ attachment });
    schedule(std::move(identifier), content, delay, Ref<TGPush>(this));
}

void TGPush::createLocalActionMessage(Ref<NSObject> object)
{
    VX_CHECK_MAIN_THREAD();
    // Does nothing once a click-launched advertising action has run in this process.
    if (adActionHandled)
        return;
    Value const message = unboxedDictionary(object);
    if (message.isNull())
        return;
    runtime::ScriptOptions const options(message);
    auto content = objc::make<UNNotificationContent>();
    content->setBody(options.text(g_tmb_string_content).value_or(std::string()));
    content->setCategoryIdentifier(std::string(g_tmb_string_adpushaction));
    // The whole message becomes the payload, so its pushAction makes the notification advertising
    // when it comes back.
    content->setUserInfo(Value::dictionary({ { std::string(g_tmb_string_payload), message } }));
    content->setSound(true);
    // Milliseconds become seconds, so 1500 gives 1.5.
    double const delay = options.number(g_tmb_string_delay, 0) / 1000;
    std::string identifier = foundation::NSUUID::UUID()->UUIDString();

    auto const icon = options.text(g_tmb_string_icon).value_or(std::string());
    // Unlike createMessage, the URL is used without encoding and the icon goes to the tmp folder.
    if (isWebUrlString(icon)) {
        scheduleWithWebIcon(icon, sandboxFolder(false), std::move(identifier), content, delay);
        return;
    }
    // The runtime's own paths: absolute ones are attached as they stand.
    if (!icon.empty() && std::filesystem::path(icon).is_absolute())
        if (auto attachment = copiedIcon(icon, sandboxFolder(false)))
            content->setAttachments({ attachment });
    schedule(std::move(identifier), content, delay, Ref<TGPush>(this));
}

void TGPush::scheduleWithWebIcon(std::string const& url, std::filesystem::path const& folder, std::string identifier,
    Ref<UNNotificationContent> content, double delay)
{
    // Scheduling needs nothing of the page: the notification is scheduled, with its picture or
    // without, also when the page went during the download.
    loadWebIcon(url, folder, [owner = Weak<TGPush>(Ref<TGPush>(this)), identifier = std::move(identifier), content, delay](auto attachment) {
        // The notification is scheduled even when the download fails, just without a picture.
        if (attachment)
            content->setAttachments({ attachment });
        // The weak owner may be gone by now, in which case schedule receives null.
        schedule(identifier, content, delay, owner.lock());
    });
}

void TGPush::schedule(std::string identifier, Ref<UNNotificationContent> content, double delay, Ref<TGPush> owner)
{
    // The device takes only positive intervals: 0 and below fire after a second.
    auto trigger = usernotifications::UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(delay > 0 ? delay : 1, false);
    auto request = usernotifications::UNNotificationRequest::requestWithIdentifier(identifier, content, trigger);
    auto center = UNUserNotificationCenter::currentNotificationCenter();
    auto engine = TMBCore::Instance();
    // When a TGPushServer exists, it becomes the centre's delegate, and a live owner is registered
    // with it under the identifier. Otherwise the owner, or failing that the shared instance,
    // becomes the delegate.
    if (auto server = objc::ref_cast<TGPushServer>(engine ? engine->pushServer() : nullptr)) {
        // Without its owner the server hands the notification to the shared instance.
        if (owner)
            server->addLocalRequest(identifier, owner);
        center->setDelegate(server);
    } else if (auto delegate = owner ? owner : instance()) {
        center->setDelegate(delegate);
    }
    // A scheduling failure is only written to the system log; no page is told.
    center->addNotificationRequest(request, [](Ref<foundation::NSError> error) {
        if (error)
            foundation::SystemLog::write(foundation::SystemLog::Level::error, kLogCategory, "scheduling a local notification failed: " + error->description());
    });
}

// Push actions.

void TGPush::procressPushActions(Ref<NSObject> payload) { queuePushActions(unboxedDictionary(payload)); }

void TGPush::queuePushActions(Value const& payload)
{
    // The actions run on a later main-thread turn with a copy of the payload, never inside the
    // delivery that queued them.
    runtime::runLater(this, [payload](TGPush& self) { self.runPushActions(payload); });
}

void TGPush::reportPushActionOnMainThread(std::string const& messageId)
{
    foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppPushActionClicked, foundation::NSString::create(messageId));
}

void TGPush::procressPushCmdOnMainThread(Ref<NSObject> request)
{
    foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppPushActionStartAppKey, request);
}

void TGPush::runPushActions(Value const& payload)
{
    if (!payload.isDictionary())
        return;
    Ref<TGPush> const keep(this);
    // tid is read as an integer, so a missing tid gives "0" and "12abc" gives "12".
    std::string const messageId = std::to_string(integerValue(payload["tid"]));
    // The click report is queued before any action runs, and it is queued even when the deep link
    // below ends the method.
    runtime::runLater(this, [messageId](TGPush& self) { self.reportPushActionOnMainThread(messageId); });

    runtime::ScriptOptions const options(payload);
    auto application = uikit::UIApplication::sharedApplication();
    // A deep link the system can open wins, and nothing else runs after it.
    if (auto deepLink = options.text("dplk")) {
        auto url = foundation::NSURL::URLWithString(*deepLink);
        if (url && application->canOpenURL(url)) {
            application->openURLOptionsCompletion(url, foundation::NSDictionary::create(), nullptr);
            return;
        }
    }
    auto const address = options.text(g_tmb_string_url);
    auto const appid = options.text(g_tmb_string_appid);
    // click_action is matched in any letter case. browser opens the url in the system, url opens
    // it in an in-app browser, and drovel starts the appid. Any other action starts the appid if
    // there is one, and otherwise opens the url.
    std::string const action = lowercased(options.text("click_action").value_or(std::string()));
    if (action == "browser") {
        if (address)
            openWithSystem(*address);
    } else if (action == "url") {
        auto browser = objc::make<QNH5ScreenAdvertisingBrowser>()->init();
        browser->setDelegate(Ref<NSObject>(this));
        browser->loadURL(address.value_or(std::string()));
        auto navigation = objc::make<uikit::UINavigationController>()->initWithRootViewController(browser);
        // Presented without animation. The navigation controller is kept so that webviewWillClosed
        // or a closing frame can dismiss it.
        presentViewController(navigation, false, nullptr);
        m_navigationController = navigation;
    } else if (action == "drovel") {
        if (appid)
            startApplication(payload, *appid);
    } else if (appid) {
        startApplication(payload, *appid);
    } else if (address) {
        openWithSystem(*address);
    }
}

void TGPush::startApplication(Value const& payload, std::string const& appid)
{
    // Starts from a copy of parameters, or an empty dictionary, and sets appid over any appid
    // already there.
    Value request = payload["parameters"].isDictionary() ? payload["parameters"] : Value(Value::Dictionary());
    request.mutableDictionary().set(std::string(g_tmb_string_appid), appid);
    runtime::runLater(this, [request](TGPush& self) { self.procressPushCmdOnMainThread(foundation::box(request)); });
}

void TGPush::openWithSystem(std::string const& address)
{
    // Text that is not a valid URL is ignored.
    if (auto url = foundation::NSURL::URLWithString(address))
        uikit::UIApplication::sharedApplication()->openURLOptionsCompletion(url, foundation::NSDictionary::create(), nullptr);
}

void TGPush::webviewWillClosed(Ref<NSObject>)
{
    VX_CHECK_MAIN_THREAD();
    // Clearing the stored controller first makes a second call do nothing.
    if (auto navigation = std::exchange(m_navigationController, nullptr))
        navigation->dismissViewControllerAnimatedCompletion(false, nullptr);
}

void TGPush::onAppFrameWillClose(Ref<TMBCoreAppFrame> frame)
{
    // Dismisses the in-app browser before the base class handles the closing frame.
    if (m_navigationController)
        webviewWillClosed(nullptr);
    TGPlugin::onAppFrameWillClose(std::move(frame));
}

// Delivery.

bool TGPush::deliver(Value record)
{
    // The type is read before the version-2 rewrite; only listeners registered under that exact
    // text are called.
    std::string const type = record[g_tmb_string_type].isString() ? record[g_tmb_string_type].asString() : std::string();
    // Every delivery goes through the version-2 rewrite, whichever path built the record.
    record = withVersion2Aps(record);
    auto const listeners = m_listeners.listenersOf(type);
    for (auto const& listener : listeners)
        trigger(listener, type, record);
    // Returns true when listeners exist, even if trigger dropped a record because a listener's
    // page had no engine.
    return !listeners.empty();
}

void TGPush::trigger(runtime::EventListeners::Listener const& listener, std::string const& type, Value const& record)
{
    auto app = appContext();
    // The listener's frame is looked up by id. When the page has closed there is no engine, and
    // the record is silently dropped for that listener.
    auto frame = app ? app->appWindow()->getFrameByID(listener.frameID) : nullptr;
    auto engine = frame ? frame->webEngine() : nullptr;
    if (!engine)
        return;
    engine->callScriptFunction(kDeliverFunction, Value::Array { listener.callbackId, type, record });
}

// Queues.

void TGPush::saveRemoteMessage(Value message, bool isReceive)
{
    // Null messages are never queued.
    if (message.isNull())
        return;
    // Receives are appended, while a click replaces the whole click queue, so only the latest
    // click is kept.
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
    // The first click-launched advertising notification per process queues its actions instead of
    // being stored. After that, such clicks are stored like any other.
    if (!adActionHandled) {
        auto local = readLocal(notification);
        Value const payload = local ? local->userInfo["payload"] : Value();
        // A legacy notification in the advertising category counts only when its payload is not
        // null.
        bool const legacyAd = local && !local->isContent && local->category == g_tmb_string_adpushaction && !payload.isNull();
        if (legacyAd || (local && runsPushActions(*local))) {
            adActionHandled = true;
            queuePushActions(payload);
            return;
        }
    }
    m_localNotiCache[kClick] = { std::move(notification) };
}

void TGPush::clearRemoteMessageWithType(std::string const& type) { m_apsCache.erase(type); }
void TGPush::clearLocalMessageWithType(std::string const& type) { m_localNotiCache.erase(type); }
void TGPush::clearRemoteMessage() { m_apsCache.clear(); }
void TGPush::clearLocalMessage() { m_localNotiCache.clear(); }

Ref<foundation::NSArray> TGPush::getRemoteMessageWithType(std::string const& type) const
{
    auto found = m_apsCache.find(type);
    // Null when no queue exists for the type; each message in the queue is boxed as it stands.
    if (found == m_apsCache.end())
        return nullptr;
    std::vector<Ref<NSObject>> boxed;
    for (auto const& message : found->second)
        boxed.push_back(foundation::box(message));
    return foundation::NSArray::create(std::move(boxed));
}

Ref<foundation::NSArray> TGPush::getLocalMessageWithType(std::string const& type) const
{
    auto found = m_localNotiCache.find(type);
    return found == m_localNotiCache.end() ? nullptr : foundation::NSArray::create(found->second);
}

// The permission state.

Ref<NSObject> TGPush::notificationAuthorized() { return authorizationObject(services::PushPermissionState::current().authorization); }
Ref<NSObject> TGPush::notificationAlertAuthorized() { return authorizationObject(services::PushPermissionState::current().alert); }
Ref<NSObject> TGPush::notificationBadgeAuthorized() { return authorizationObject(services::PushPermissionState::current().badge); }
Ref<NSObject> TGPush::notificationSoundAuthorized() { return authorizationObject(services::PushPermissionState::current().sound); }

void TGPush::refreshPushAuthored()
{
    // The answer arrives on another thread and is written under the mutex, so the class methods
    // see it only after it lands.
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

// Puts every process-wide variable back to its initial value and empties the stored permission
// strings.
void TGPush::resetProcessState()
{
    sharedInstance() = nullptr;
    clientInfoReady = false;
    inactive = false;
    adActionHandled = false;
    scriptMessageNumber = 0;
    services::PushPermissionState::reset();
}
