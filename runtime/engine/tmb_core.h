#pragma once

// The engine: one per process (Instance). The shell initialises it at launch, starts it on the
// next main-loop turn, forwards system events to it and destroys it at termination:
//
//   TMBCore::initEngineWihtOptions(launchOptions, 0, appDelegate);
//   dispatch::mainQueue().async([] { TMBCore::Instance()->start(); });
//   ...
//   TMBCore::handleSysEvent(TMBCoreSysEventEnterBackground, nullptr);
//   TMBCore::destoryEngine();
//
// System events become the runtime's notifications (tmb_core_notifications.h) and plugin hooks:
//   2  every app's appStatus becomes background, TMBCoreAppDidEnterBackgroundNotification, then
//      onAppEnterBackground
//   3  every app's appStatus becomes foreground, TMBCoreAppWillEnterForegroundNotification, then
//      onAppEnterForeground
//   5  TMBCoreOpenUrlNotification (object: the URL, userInfo: the options)
//   6  TMBCoreAppDidRevLocalNotificationKey     7  TMBCoreAppDidRevApnsKey
//   8  TMBCoreRevDeviceToken (the token is kept: deviceToken)
//   9  TMBCoreRegRemoteNotificationsError
//   10 TMBCoreDidReceiveMemoryWarningNotification
//   11 statusBarOrientation takes the code when it is an orientation (1 to 4; older systems send 0
//      to ask only for a layout), TMBCoreOrientationDidChangeNotification, onNeedLayout
//   13 TMBCoreFullScreenDidChangeNotification, then onNeedLayout
//   14 TMBCoreShortcutItemNotification
//   15 TMBCoreAppWillResignActiveNotification
//   16 every app's appStatus becomes foreground, TMBCoreAppDidBecomeActiveNotification
//   21 TMBCoreOpenUniversalLinksNotification (object: the user activity)
// The engine makes the push service, the class "TGPushServer" when it is registered and derives
// from H5Server (h5_server.h): init and onCreate once the engine stands, onDestroy when it is
// destroyed. Hooks go to every live plugin of every app (TMBCoreApp::livePlugins order). handleSysEvent
// answers false for an unknown code, which changes nothing.
//
// Threading: the runners may be called from any thread; getItemForKey / setItem:forKey: too.
// Everything else runs on the main thread. A block given to a runner is a std::function.

#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"
#include "platform/objc/named_call.h"
#include "platform/objc/object.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/engine/h5_server.h"
#include "runtime/engine/tmb_core_command.h"
#include "runtime/engine/tmb_core_settings.h"
#include "runtime/engine/tmb_net_info.h"
#include "runtime/engine/tmb_core_sys_event.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace uikit {
class UIView;
class UIViewController;
}

class TMBCore : public NSObject {
    OBJC_CLASS(TMBCore, NSObject)
public:
    using Block = std::function<void()>;

    static void defineMethods(objc::ClassBuilder<TMBCore>&);

    // The engine; null before initEngineWihtOptions and after destoryEngine.
    static Ref<TMBCore> Instance();

    // Makes the engine, its settings and its apps (apps under <main bundle>/apps); the runtime's
    // classes must be registered (runtime::registerRuntimeClasses). The delegate (held weakly) may answer TMBCoreDelegate
    // methods. Answers false when an engine exists already. By dynamic send the run mode is an
    // int and the options an NSDictionary (or nil).
    static bool initEngineWihtOptions(Ref<foundation::NSDictionary> launchOptions, int runMode, Ref<NSObject> delegate);
    // Closes every app and drops the engine.
    static void destoryEngine();

    // Starts the first app: its launch page opens in a frame. False when there is no app.
    bool start();

    Ref<TMBCoreSettings> settings() const { return m_settings; }
    // The network module's shared loader (TMBCoreImageFetcher, runtime/net/web_image_load.h
    // loads through it); null when that module cannot be found. Also without an engine, in
    // the class form.
    Ref<NSObject> imageLoader() const { return sharedImageLoader(); }
    static Ref<NSObject> sharedImageLoader();
    // The call imageLoader makes, for the test that checks it against the module's classes.
    static objc::NamedCall imageLoaderCall();
    Ref<TMBAppManager> appManager() const { return m_appManager; }
    Ref<foundation::NSDictionary> launchOptions() const { return m_launchOptions; }
    // The device token of the last event 8; null before.
    Ref<foundation::NSData> deviceToken() const { return m_deviceToken; }
    // The command object (setPush:).
    Ref<TMBCoreCommand> cmd() const { return m_command; }
    // The push service; null when none is registered.
    Ref<H5Server> pushServer() const { return m_pushServer; }
    int runMode() const { return m_runMode; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }

    // Class form (sent by the application delegate) and instance form (by the root view
    // controller and the navigator) behave alike; without an engine the class form answers false.
    // By dynamic send the code is an int.
    static bool handleSysEvent(int event, Ref<NSObject> object);
    bool handleSysEventOnInstance(int event, Ref<NSObject> object);

    // Runners. runInBackgroud: one block at a time, in order, off the main thread;
    // runInBackgroudConcurrent: several at once; runInMainThread: on a later main-loop turn;
    // syncRunInMainThread: inline on the main thread, else on the main loop while the caller
    // waits.
    static void runInBackgroud(Block);
    static void runInBackgroudConcurrent(Block);
    static void runInMainThread(Block);
    static void syncRunInMainThread(Block);

    // The rotation lock (video full screen): while locked the shell does not rotate.
    static void lockScreen();
    static void unlockScreen();
    bool isScreenLocked() const { return m_screenLocked; }

    // Full screen: the engine's state, told to the delegate (wantsFullScreen:) when it changes.
    static bool isFullScreen();
    static void setFullScreen(bool);

    // Status bar and home indicator through the delegate (TMBCoreDelegate defaults otherwise).
    bool statusBarHidden() const;
    void setStatusBarHidden(bool);
    long statusBarStyle() const;
    void setStatusBarStyle(long);
    void setHomeIndicatorAutoHidden(bool);

    // The current interface orientation code (1 until event 11 names another).
    long statusBarOrientation() const { return m_statusBarOrientation; }
    // The window's safe-area insets as of the last updateSafeArea.
    UIEdgeInsets windowSafeAreaInsets() const { return m_safeArea; }
    void updateSafeArea();
    // Test face and hosts without a window.
    void setWindowSafeAreaInsets(UIEdgeInsets insets) { m_safeArea = insets; }

    // The shell's container view and presenting controller.
    void setContainerView(Ref<uikit::UIView>);
    Ref<uikit::UIView> containerView() const;
    void setPersentViewController(Ref<uikit::UIViewController>);
    Ref<uikit::UIViewController> persentViewController() const;
    void showLoadingPage();
    bool isLoadingPageShown() const { return m_loadingPageShown; }

    Ref<TMBNetInfo> netInfo() const { return m_netInfo; }

    // "callNativeModuleSyncWithPayload:inWeexInstance:": the value that the page-framework
    // instance with the id answers to "callNativeModuleSync:" with the payload; nil when no
    // frame of any app has that instance or it has no such call. Main thread only.
    static Ref<NSObject> callNativeModuleSyncWithPayload(foundation::Value const& payload, std::string const& instanceId);

    // A process-wide object store for plugins and the shell; a null object removes the key.
    Ref<NSObject> getItemForKey(std::string const& key) const;
    void setItem(Ref<NSObject> item, std::string const& key);

    // "setIsOauth_Pay_Share:": a share, payment or login call is under way (it takes the app
    // out to another one and back). Stored only.
    bool isOauth_Pay_Share() const { return m_isOauthPayShare; }
    void setIsOauth_Pay_Share(bool value) { m_isOauthPayShare = value; }

    TMBCore();
    ~TMBCore() override;

private:
    void postSysEventNotification(int event, Ref<NSObject> const& object);

    Ref<TMBCoreSettings> m_settings;
    Ref<TMBNetInfo> m_netInfo;
    Ref<TMBAppManager> m_appManager;
    Ref<foundation::NSDictionary> m_launchOptions;
    Ref<foundation::NSData> m_deviceToken;
    Ref<TMBCoreCommand> m_command;
    Ref<H5Server> m_pushServer;
    Weak<NSObject> m_delegate;
    int m_runMode { 0 };
    bool m_screenLocked { false };
    bool m_fullScreen { false };
    long m_statusBarOrientation { 1 };
    UIEdgeInsets m_safeArea {};
    Ref<uikit::UIView> m_containerView;
    Weak<uikit::UIViewController> m_presentingController;
    bool m_loadingPageShown { false };
    bool m_isOauthPayShare { false };

    mutable std::mutex m_itemsMutex;
    std::map<std::string, Ref<NSObject>, std::less<>> m_items;
};
