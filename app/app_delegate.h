#pragma once

// The application's delegate (found by its class name "AppDelegate"): it starts the engine at
// launch, gives it a window with the root ViewController inside a navigation controller,
// forwards the application's events to it as system-event codes, and passes the engine's
// delegate calls (TMBCoreDelegate) on to the root view controller.
//
// Launch, in order: the engine is initialised with the launch options, run mode 0 and this
// delegate; the window, root view controller and navigation controller are made; the engine's
// start is queued on the main queue (so it runs after launch returned); the window becomes key
// and visible; "wxDebugModeopenHub" is posted. Launch answers whether the engine initialised;
// a failed initialisation still builds the window.
//
// Threading: main thread only, called by the application and the engine. Lifetime: the
// application holds it for the whole process; window, navigation controller and root view
// controller are set once at launch and never replaced.

#include "app/view_controller.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "platform/uikit/ui_responder.h"
#include "platform/uikit/ui_window.h"

#include <functional>

namespace uikit {
class UIApplicationShortcutItem;
}

inline constexpr char kDebugHudNotification[] = "wxDebugModeopenHub";

class AppDelegate : public uikit::UIResponder {
    OBJC_CLASS(AppDelegate, uikit::UIResponder)
public:
    using Application = Ref<uikit::UIApplication>;

    static void defineMethods(objc::ClassBuilder<AppDelegate>&);
    AppDelegate() = default;

    Ref<uikit::UIWindow> window() const { return m_window; }
    Ref<uikit::UINavigationController> rootViewController() const { return m_rootViewController; }
    Ref<ViewController> h5ViewContoller() const { return m_h5ViewContoller; }

    // The application's delegate methods.
    bool didFinishLaunching(Application, Ref<foundation::NSDictionary> launchOptions);
    void didEnterBackground(Application);
    void willEnterForeground(Application);
    // The engine gets [url, options] as one object; answers true.
    bool openURL(Application, Ref<foundation::NSURL> url, Ref<foundation::NSDictionary> options);
    void performShortcutItem(Application, Ref<uikit::UIApplicationShortcutItem> item,
        std::function<void(bool)> completion);
    void willResignActive(Application);
    void didBecomeActive(Application);
    bool continueUserActivity(Application, Ref<foundation::NSUserActivity> activity,
        std::function<void(Ref<foundation::NSArray>)> restoration);
    void willTerminate(Application);
    // Notifications, forwarded to the engine: the device token (8), a registration error (9), a
    // remote notification's user info (7; the fetch form then answers its handler with new
    // data, 0) and a local notification (6).
    void didRegisterForRemoteNotifications(Application, Ref<foundation::NSData> deviceToken);
    void didFailToRegisterForRemoteNotifications(Application, Ref<foundation::NSError> error);
    void didReceiveRemoteNotification(Application, Ref<foundation::NSDictionary> userInfo);
    void didReceiveRemoteNotificationWithFetch(Application, Ref<foundation::NSDictionary> userInfo,
        std::function<void(unsigned long)> completion);
    void didReceiveLocalNotification(Application, Ref<NSObject> notification);
    // The showing page controller's orientations when the runtime names one, else the engine
    // settings' (none without an engine).
    unsigned long supportedInterfaceOrientationsForWindow(Application, Ref<uikit::UIWindow> window);

    // The engine's delegate calls, answered by the root view controller.
    bool getStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    long getStatusBarStyle() const;
    void setStatusBarStyle(long style);
    void setHomeIndicatorAutoHidden(bool hidden);
    void wantsFullScreen(bool fullScreen);

private:
    void startMainApp();
    void showWXdebugHud();

    Ref<uikit::UIWindow> m_window;
    Ref<uikit::UINavigationController> m_rootViewController;
    Ref<ViewController> m_h5ViewContoller;
};
