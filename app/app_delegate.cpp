/*
 * Implements the application delegate. It registers the delegate's properties and selectors with
 * the Objective-C runtime, builds the window and controllers at launch, and turns each application
 * callback into a system event for the engine. Events go to TMBCore's class method through
 * app::sendSysEvent, some with a payload. Completion and restoration handlers are answered right
 * after forwarding, without waiting for the engine. The engine's status bar, home indicator and
 * full-screen calls are relayed by selector to the root ViewController, which didFinishLaunching
 * creates.
 */
#include "app/app_delegate.h"

#include "app/engine_access.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_null.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/block.h"
#include "platform/objc/class.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/ns_user_activity.h"
#include "platform/uikit/ui_application_shortcut_item.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_delegate.h"
#include "runtime/engine/tmb_core_sys_event.h"

using namespace uikit;

namespace {

// Passed unchanged as the run mode of initEngineWihtOptions; nothing else here reads it.
constexpr int kRunMode = 0;

// An NSArray cannot hold nil, so a missing argument is replaced by the NSNull singleton before it
// goes into the event's array.
Ref<NSObject> orNull(Ref<NSObject> object)
{
    return object ? object : Ref<NSObject>(foundation::NSNull::null());
}

// The page controller in front, as the runtime's category of UIViewController finds it.
Ref<UIViewController> currentShowingViewController()
{
    // The class method is checked first because sending an unknown selector would raise. Without
    // the runtime's category this answers null, and orientation falls back to the engine settings.
    objc::Sel const query("qn_findCurrentShowingViewController");
    if (!UIViewController::staticClass()->classMethod(query))
        return nullptr;
    return objc::sendClass<Ref<UIViewController>>("UIViewController", query);
}

}

OBJC_DEFINE_CLASS(AppDelegate)

void AppDelegate::defineMethods(objc::ClassBuilder<AppDelegate>& b)
{
    // The three references are registered with getters only, so by-name reads see the objects made
    // at launch.
    b.property("window", &AppDelegate::window);
    b.property("rootViewController", &AppDelegate::rootViewController);
    b.property("h5ViewContoller", &AppDelegate::h5ViewContoller);

    b.method("application:didFinishLaunchingWithOptions:", &AppDelegate::didFinishLaunching);
    b.method("applicationDidEnterBackground:", &AppDelegate::didEnterBackground);
    b.method("applicationWillEnterForeground:", &AppDelegate::willEnterForeground);
    b.method("application:openURL:options:", &AppDelegate::openURL);
    b.method("application:performActionForShortcutItem:completionHandler:", &AppDelegate::performShortcutItem);
    b.method("applicationWillResignActive:", &AppDelegate::willResignActive);
    b.method("applicationDidBecomeActive:", &AppDelegate::didBecomeActive);
    b.method("application:continueUserActivity:restorationHandler:", &AppDelegate::continueUserActivity);
    b.method("applicationWillTerminate:", &AppDelegate::willTerminate);
    b.method("application:didRegisterForRemoteNotificationsWithDeviceToken:", &AppDelegate::didRegisterForRemoteNotifications);
    b.method("application:didFailToRegisterForRemoteNotificationsWithError:", &AppDelegate::didFailToRegisterForRemoteNotifications);
    b.method("application:didReceiveRemoteNotification:", &AppDelegate::didReceiveRemoteNotification);
    b.method("application:didReceiveRemoteNotification:fetchCompletionHandler:", &AppDelegate::didReceiveRemoteNotificationWithFetch);
    b.method("application:didReceiveLocalNotification:", &AppDelegate::didReceiveLocalNotification);
    b.method("application:supportedInterfaceOrientationsForWindow:", &AppDelegate::supportedInterfaceOrientationsForWindow);

    // These six answer the engine's delegate protocol, which is declared below. Each one relays to
    // the root view controller by the same selector.
    b.method("getStatusBarHidden", &AppDelegate::getStatusBarHidden);
    b.method("setStatusBarHidden:", &AppDelegate::setStatusBarHidden);
    b.method("getStatusBarStyle", &AppDelegate::getStatusBarStyle);
    b.method("setStatusBarStyle:", &AppDelegate::setStatusBarStyle);
    b.method("setHomeIndicatorAutoHidden:", &AppDelegate::setHomeIndicatorAutoHidden);
    b.method("wantsFullScreen:", &AppDelegate::wantsFullScreen);
    b.conformsTo(runtime::coreDelegateProtocol());
}

// Launch.

bool AppDelegate::didFinishLaunching(Application, Ref<foundation::NSDictionary> launchOptions)
{
    // This must come before the controllers are made, because ViewController's constructor reads
    // the engine settings. The result is kept and returned only at the end.
    bool const initialised = TMBCore::initEngineWihtOptions(std::move(launchOptions), kRunMode, Ref<NSObject>(this));
    m_window = objc::make<UIWindow>(UIScreen::mainScreen()->bounds());
    m_h5ViewContoller = objc::make<ViewController>();
    m_rootViewController = objc::make<UINavigationController>(m_h5ViewContoller);
    // Queuing start here, before the window is set up, is harmless. The main queue cannot run the
    // block until this method has returned to the main loop.
    startMainApp();
    m_window->setRootViewController(m_rootViewController);
    m_window->makeKeyAndVisible();
    showWXdebugHud();
    return initialised;
}

void AppDelegate::startMainApp()
{
    // The block captures nothing and fetches the instance when it runs. The bool answer of start
    // is discarded.
    dispatch::mainQueue().async([] { objc::send<bool>(TMBCore::Instance(), "start"); });
}

void AppDelegate::showWXdebugHud()
{
    // Posted with no object and no user info. With no observer registered for the name, the post
    // does nothing.
    foundation::NSNotificationCenter::defaultCenter().post(kDebugHudNotification);
}

// Application events.

void AppDelegate::didEnterBackground(Application) { app::sendSysEvent(TMBCoreSysEventEnterBackground); }

void AppDelegate::willEnterForeground(Application) { app::sendSysEvent(TMBCoreSysEventEnterForeground); }

bool AppDelegate::openURL(Application, Ref<foundation::NSURL> url, Ref<foundation::NSDictionary> options)
{
    // For example, a nil options dictionary gives the array [url, NSNull], so the engine always
    // receives two elements.
    app::sendSysEvent(TMBCoreSysEventOpenURL, foundation::NSArray::create({ orNull(url), orNull(options) }));
    return true;
}

void AppDelegate::performShortcutItem(Application, Ref<UIApplicationShortcutItem> item,
    std::function<void(bool)> completion)
{
    // The handler is answered true at once, whatever the engine did with the item. A null handler
    // is skipped.
    app::sendSysEvent(TMBCoreSysEventShortcutItem, item);
    if (completion)
        completion(true);
}

void AppDelegate::willResignActive(Application) { app::sendSysEvent(TMBCoreSysEventWillResignActive); }

void AppDelegate::didBecomeActive(Application) { app::sendSysEvent(TMBCoreSysEventDidBecomeActive); }

bool AppDelegate::continueUserActivity(Application, Ref<foundation::NSUserActivity> activity,
    std::function<void(Ref<foundation::NSArray>)> restoration)
{
    // Restoration is answered with no objects, so nothing is restored for the activity. The method
    // always reports that it handled it.
    app::sendSysEvent(TMBCoreSysEventContinueUserActivity, activity);
    if (restoration)
        restoration(nullptr);
    return true;
}

void AppDelegate::didRegisterForRemoteNotifications(Application, Ref<foundation::NSData> deviceToken)
{
    // The token's description is logged before forwarding. A null token logs "(null)" and is still
    // sent as a null object.
    foundation::SystemLog::write("application--didRegisterForRemoteNotificationsWithDeviceToken["
        + (deviceToken ? deviceToken->description() : std::string("(null)")) + "]");
    app::sendSysEvent(TMBCoreSysEventDeviceToken, deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotifications(Application, Ref<foundation::NSError> error)
{
    // Same pattern as the token: the error is logged, with "(null)" when absent, then forwarded.
    foundation::SystemLog::write("application--didFailToRegisterForRemoteNotificationsWithError["
        + (error ? error->description() : std::string("(null)")) + "]");
    app::sendSysEvent(TMBCoreSysEventRegRemoteNotificationsError, error);
}

void AppDelegate::didReceiveRemoteNotification(Application, Ref<foundation::NSDictionary> userInfo)
{
    app::sendSysEvent(TMBCoreSysEventRemoteNotification, userInfo);
}

void AppDelegate::didReceiveRemoteNotificationWithFetch(Application application, Ref<foundation::NSDictionary> userInfo,
    std::function<void(unsigned long)> completion)
{
    // Goes through the runtime by selector rather than a direct call, so whatever is registered
    // for the plain form handles the user info. The handler is then told new data arrived,
    // regardless of the engine's answer.
    objc::send(Ref<AppDelegate>(this), "application:didReceiveRemoteNotification:", application, userInfo);
    if (completion)
        completion(uikit::UIBackgroundFetchResultNewData);
}

void AppDelegate::didReceiveLocalNotification(Application, Ref<NSObject> notification)
{
    app::sendSysEvent(TMBCoreSysEventLocalNotification, notification);
}

// Tears the engine down through its class, by name. The window and controllers are left as they
// are.
void AppDelegate::willTerminate(Application) { objc::sendClass("TMBCore", "destoryEngine"); }

unsigned long AppDelegate::supportedInterfaceOrientationsForWindow(Application application, Ref<UIWindow> window)
{
    // A null application or window skips the showing controller, so the engine settings decide.
    if (application && window) {
        if (auto showing = currentShowingViewController())
            return objc::send<unsigned long>(showing, "supportedInterfaceOrientations");
    }
    // Also reached when the category is absent or finds no showing controller.
    auto settings = app::engineSettings();
    return settings ? settings->supportedInterfaceOrientations() : 0;
}

// The engine's delegate calls, by name to the root view controller (nothing before launch made it).

bool AppDelegate::getStatusBarHidden() const { return objc::send<bool>(m_h5ViewContoller, "getStatusBarHidden"); }

void AppDelegate::setStatusBarHidden(bool hidden) { objc::send(m_h5ViewContoller, "setStatusBarHidden:", hidden); }

long AppDelegate::getStatusBarStyle() const { return objc::send<long>(m_h5ViewContoller, "getStatusBarStyle"); }

void AppDelegate::setStatusBarStyle(long style) { objc::send(m_h5ViewContoller, "setStatusBarStyle:", style); }

void AppDelegate::setHomeIndicatorAutoHidden(bool hidden)
{
    objc::send(m_h5ViewContoller, "setHomeIndicatorAutoHidden:", hidden);
}

void AppDelegate::wantsFullScreen(bool fullScreen) { objc::send(m_h5ViewContoller, "wantsFullScreen:", fullScreen); }
