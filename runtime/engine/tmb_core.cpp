/*
 * Runs the engine as one process-wide instance behind a mutex. initEngineWihtOptions builds it
 * (the app manager with the bundle's apps, settings from the first app's manifest, net info and
 * the command object), publishes it, and then makes the optional push service. destoryEngine ends
 * the service, closes the apps and unpublishes the instance. The class methods reach the instance
 * through Instance() and do nothing when there is none. System events are looked up in one table
 * that gives each its notification and an optional plugin hook.
 */
#include "runtime/engine/tmb_core.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/dispatch/queue.h"
#include "platform/dispatch/semaphore.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_view_controller.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core_notifications.h"
#include "runtime/web/bridge_observer.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <optional>
#include <utility>

OBJC_DEFINE_CLASS(TMBCore)

namespace {

// Guards only g_instance; the engine's own fields are not under this lock.
std::mutex g_instanceMutex;
Ref<TMBCore> g_instance;

void logRuntime(foundation::SystemLog::Level level, std::string const& text)
{
    foundation::SystemLog::write(level, "runtime", text);
}

// Calls a delegate method when the delegate has it; a method of other types is logged and
// treated as absent.
template<class R>
std::optional<R> askDelegate(NSObject* delegate, objc::Sel selector)
{
    if (!delegate || !delegate->respondsToSelector(selector))
        return std::nullopt;
    try {
        return objc::send<R>(delegate, selector);
    } catch (objc::Exception const& exception) {
        logRuntime(foundation::SystemLog::Level::error, "delegate " + selector.name() + " failed: " + exception.what());
        return std::nullopt;
    }
}

// Like askDelegate, but for calls without a result: a missing method is skipped, and a failed send
// is logged and swallowed.
template<class... A>
void tellDelegate(NSObject* delegate, objc::Sel selector, A const&... arguments)
{
    if (!delegate || !delegate->respondsToSelector(selector))
        return;
    try {
        objc::send(delegate, selector, arguments...);
    } catch (objc::Exception const& exception) {
        logRuntime(foundation::SystemLog::Level::error, "delegate " + selector.name() + " failed: " + exception.what());
    }
}

struct EventNotification {
    int event;
    char const* name;
    // The hook every live plugin receives after the notification, or null.
    char const* hook;
};

// Events not in this table are refused, and handleSysEventOnInstance returns false with no effect.
// The two layout events share the onNeedLayout hook.
constexpr EventNotification kEventNotifications[] = {
    { TMBCoreSysEventEnterBackground, TMBCoreAppDidEnterBackgroundNotification, "onAppEnterBackground" },
    { TMBCoreSysEventEnterForeground, TMBCoreAppWillEnterForegroundNotification, "onAppEnterForeground" },
    { TMBCoreSysEventOpenURL, TMBCoreOpenUrlNotification, nullptr },
    { TMBCoreSysEventLocalNotification, TMBCoreAppDidRevLocalNotificationKey, nullptr },
    { TMBCoreSysEventRemoteNotification, TMBCoreAppDidRevApnsKey, nullptr },
    { TMBCoreSysEventDeviceToken, TMBCoreRevDeviceToken, nullptr },
    { TMBCoreSysEventRegRemoteNotificationsError, TMBCoreRegRemoteNotificationsError, nullptr },
    { TMBCoreSysEventMemoryWarning, TMBCoreDidReceiveMemoryWarningNotification, nullptr },
    { TMBCoreSysEventOrientationChange, TMBCoreOrientationDidChangeNotification, "onNeedLayout" },
    { TMBCoreSysEventFullScreenChange, TMBCoreFullScreenDidChangeNotification, "onNeedLayout" },
    { TMBCoreSysEventShortcutItem, TMBCoreShortcutItemNotification, nullptr },
    { TMBCoreSysEventWillResignActive, TMBCoreAppWillResignActiveNotification, nullptr },
    { TMBCoreSysEventDidBecomeActive, TMBCoreAppDidBecomeActiveNotification, nullptr },
    { TMBCoreSysEventContinueUserActivity, TMBCoreOpenUniversalLinksNotification, nullptr },
};

// Portrait to LandscapeLeft. Anything else, such as the 0 of a layout-only request, leaves the
// stored orientation as it was.
bool isInterfaceOrientation(long long code)
{
    return code >= uikit::UIInterfaceOrientationPortrait && code <= uikit::UIInterfaceOrientationLandscapeLeft;
}

// The app status an event leaves the apps in; none for events that do not change it.
std::optional<long> appStatusAfter(int event)
{
    // DidBecomeActive is treated like entering the foreground; WillResignActive changes no status.
    switch (event) {
    case TMBCoreSysEventEnterBackground:
        return TMBCoreAppStatusBackground;
    case TMBCoreSysEventEnterForeground:
    case TMBCoreSysEventDidBecomeActive:
        return TMBCoreAppStatusForeground;
    default:
        return std::nullopt;
    }
}

// Puts the app's window into the container, sized to its bounds and resizing with it. Without a
// container or window, or with the window already in this container, nothing happens, so repeated
// calls never add it twice.
void attachWindow(uikit::UIView* container, TMBCoreApp& app)
{
    auto window = app.appWindow();
    if (!container || !window || window->superview().get() == container)
        return;
    window->setFrame(container->bounds());
    window->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleHeight);
    container->addSubview(window);
}

}

// The class methods act on the shared instance; the instance methods and properties act on the
// object they are sent to.
void TMBCore::defineMethods(objc::ClassBuilder<TMBCore>& b)
{
    b.classMethod("Instance", &TMBCore::Instance);
    b.classMethod("initEngineWihtOptions:withRunMode:withDelegate:", &TMBCore::initEngineWihtOptions);
    b.classMethod("destoryEngine", &TMBCore::destoryEngine);
    b.classMethod("handleSysEvent:withObject:", &TMBCore::handleSysEvent);
    b.classMethod("runInBackgroud:", &TMBCore::runInBackgroud);
    b.classMethod("runInBackgroudConcurrent:", &TMBCore::runInBackgroudConcurrent);
    b.classMethod("runInMainThread:", &TMBCore::runInMainThread);
    b.classMethod("syncRunInMainThread:", &TMBCore::syncRunInMainThread);
    b.classMethod("lockScreen", &TMBCore::lockScreen);
    b.classMethod("unlockScreen", &TMBCore::unlockScreen);
    b.classMethod("isFullScreen", &TMBCore::isFullScreen);
    b.classMethod("setFullScreen:", &TMBCore::setFullScreen);

    b.method("start", &TMBCore::start);
    b.method("handleSysEvent:withObject:", &TMBCore::handleSysEventOnInstance);
    b.property("settings", &TMBCore::settings);
    b.method("imageLoader", &TMBCore::imageLoader);
    b.property("appManager", &TMBCore::appManager);
    b.property("launchOptions", &TMBCore::launchOptions);
    b.property("deviceToken", &TMBCore::deviceToken);
    b.property("cmd", &TMBCore::cmd);
    b.property("runMode", &TMBCore::runMode);
    // The instance selector "lockScreen" reads the lock state, while the class method of the same
    // name sets it.
    b.method("lockScreen", &TMBCore::isScreenLocked);
    b.property("statusBarOrientation", &TMBCore::statusBarOrientation);
    b.property("windowSafeAreaInsets", &TMBCore::windowSafeAreaInsets);
    b.method("updateSafeArea", &TMBCore::updateSafeArea);
    b.method("setHomeIndicatorAutoHidden:", &TMBCore::setHomeIndicatorAutoHidden);
    b.method("setContainerView:", &TMBCore::setContainerView);
    b.method("setPersentViewController:", &TMBCore::setPersentViewController);
    b.method("showLoadingPage", &TMBCore::showLoadingPage);
    b.method("getItemForKey:", &TMBCore::getItemForKey);
    b.method("setItem:forKey:", &TMBCore::setItem);
    // The only property here registered with a setter.
    b.property("isOauth_Pay_Share", &TMBCore::isOauth_Pay_Share, &TMBCore::setIsOauth_Pay_Share);
}

namespace {

// The image loader is reached by class and selector name: sharedImageLoader calls it, and
// imageLoaderCall hands out the call itself.
constexpr objc::NamedClassCall<Ref<NSObject>()> kSharedImageLoader { "TMBCoreImageFetcher", "shared" };
constexpr char kPushServerClassName[] = "TGPushServer";

// A service of the class named, when it is registered and is one; null otherwise.
Ref<H5Server> makeServer(char const* className)
{
    // Both classes are looked up by name. A class that is missing, is not an H5Server subclass or
    // cannot be allocated gives null, and the engine then runs without the service.
    objc::Class* cls = objc::classNamed(className);
    objc::Class const* base = objc::classNamed("H5Server");
    if (!cls || !base || !cls->isSubclassOfClass(base) || !cls->canAllocate())
        return nullptr;
    return objc::ref_cast<H5Server>(cls->newInstance());
}

}

Ref<NSObject> TMBCore::sharedImageLoader() { return kSharedImageLoader(); }

objc::NamedCall TMBCore::imageLoaderCall() { return kSharedImageLoader.call(); }

TMBCore::TMBCore() = default;
TMBCore::~TMBCore() = default;

// The reference is copied under the lock. Callers use it without the lock, and the engine stays
// alive while they hold it.
Ref<TMBCore> TMBCore::Instance()
{
    std::lock_guard lock(g_instanceMutex);
    return g_instance;
}

bool TMBCore::initEngineWihtOptions(Ref<foundation::NSDictionary> launchOptions, int runMode, Ref<NSObject> delegate)
{
    // A second init while an engine exists returns false and changes nothing.
    if (Instance())
        return false;
    auto engine = objc::make<TMBCore>();
    engine->m_launchOptions = std::move(launchOptions);
    engine->m_runMode = runMode;
    engine->m_delegate = delegate;
    // The apps load before the settings, because the settings come from the first app's manifest;
    // with no app they are built from an empty value.
    engine->m_appManager = objc::make<TMBAppManager>();
    engine->m_appManager->loadAppsInFolder(foundation::NSBundle::mainBundle()->bundlePath() / "apps");
    auto first = engine->m_appManager->getFirstApp();
    engine->m_netInfo = objc::make<TMBNetInfo>();
    engine->m_settings = TMBCoreSettings::create(first ? first->manifest().settings : foundation::Value());
    // Full screen starts from the settings; setFullScreen changes it afterwards.
    engine->m_fullScreen = engine->m_settings->fullScreen();
    engine->m_command = objc::make<TMBCoreCommand>();
    {
        // The engine is published only after every field above is set, so Instance never hands out
        // a half-built engine.
        std::lock_guard lock(g_instanceMutex);
        g_instance = engine;
    }
    // The service asks the engine for its settings as it starts.
    engine->m_pushServer = makeServer(kPushServerClassName);
    if (engine->m_pushServer)
        objc::send(engine->m_pushServer, "onCreate");
    return true;
}

void TMBCore::destoryEngine()
{
    auto engine = Instance();
    if (!engine)
        return;
    // exchange clears the field before onDestroy runs, so a second destroy finds no service to
    // end.
    if (auto server = std::exchange(engine->m_pushServer, nullptr))
        objc::send(server, "onDestroy");
    // The apps close after the service ends and before the instance is unpublished, so Instance
    // still answers while they close.
    engine->m_appManager->closeAll();
    std::lock_guard lock(g_instanceMutex);
    g_instance = nullptr;
    // `engine` still holds it, so it dies outside the lock.
}

bool TMBCore::start()
{
    // Only the first loaded app starts; the result is false when none was loaded.
    auto app = m_appManager->getFirstApp();
    if (!app)
        return false;
    m_appManager->setActiveApp(app);
    // The window is attached before the app starts if a container is already set; otherwise
    // setContainerView attaches it later.
    attachWindow(m_containerView.get(), *app);
    app->start(foundation::unbox(m_launchOptions).asDictionary());
    return true;
}

bool TMBCore::handleSysEvent(int event, Ref<NSObject> object)
{
    auto engine = Instance();
    // False without an engine, or for an event not in the table.
    return engine && engine->handleSysEventOnInstance(event, std::move(object));
}

bool TMBCore::handleSysEventOnInstance(int event, Ref<NSObject> object)
{
    auto const* entry = std::find_if(std::begin(kEventNotifications), std::end(kEventNotifications),
        [event](EventNotification const& candidate) { return candidate.event == event; });
    if (entry == std::end(kEventNotifications))
        return false;

    if (event == TMBCoreSysEventDeviceToken) {
        // Only an NSData object replaces the stored token; anything else leaves it as it was.
        if (auto token = objc::ref_cast<foundation::NSData>(object))
            m_deviceToken = token;
    }
    if (event == TMBCoreSysEventOrientationChange) {
        // Older systems send 0 when they only ask for a new layout (full screen): the
        // interface keeps the orientation it had.
        auto number = objc::ref_cast<foundation::NSNumber>(object);
        if (number && isInterfaceOrientation(number->longLongValue()))
            m_statusBarOrientation = static_cast<long>(number->longLongValue());
        // The container's insets are read again after every orientation event, even one that kept
        // the orientation.
        updateSafeArea();
    }
    // Status changes reach every app before the notification is posted, so observers already see
    // the new status.
    if (auto status = appStatusAfter(event)) {
        for (auto const& app : m_appManager->apps())
            app->setAppStatus(*status);
    }
    // The notification comes first, then the hook to each app's plugins in the app manager's
    // order.
    postSysEventNotification(event, object);
    if (entry->hook) {
        for (auto const& app : m_appManager->apps())
            app->sendToPlugins(entry->hook);
    }
    return true;
}

void TMBCore::postSysEventNotification(int event, Ref<NSObject> const& object)
{
    // handleSysEventOnInstance calls this only after finding the event, so there entry is a row of
    // the table.
    auto const* entry = std::find_if(std::begin(kEventNotifications), std::end(kEventNotifications),
        [event](EventNotification const& candidate) { return candidate.event == event; });
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    switch (event) {
    case TMBCoreSysEventOpenURL: {
        // The shell passes [URL, options].
        auto pair = objc::ref_cast<foundation::NSArray>(object);
        // An array gives its first element as the URL and its second, unboxed, as the options. Any
        // other object is the URL itself with empty options, and an empty array is posted as it
        // is.
        Ref<NSObject> url = pair && pair->count() > 0 ? pair->objectAtIndex(0) : object;
        foundation::Value options = pair && pair->count() > 1 ? foundation::unbox(pair->objectAtIndex(1)) : foundation::Value();
        center.post(entry->name, url, std::move(options));
        return;
    }
    case TMBCoreSysEventRemoteNotification:
        // The remote payload goes out both as the object and, unboxed, as the user info.
        center.post(entry->name, object, foundation::unbox(object));
        return;
    case TMBCoreSysEventOrientationChange:
        // The user info carries the stored orientation: the new one, or the old one when the
        // number was not an orientation.
        center.post(entry->name, object, foundation::Value::dictionary({ { "orientation", m_statusBarOrientation } }));
        return;
    case TMBCoreSysEventFullScreenChange: {
        auto number = objc::ref_cast<foundation::NSNumber>(object);
        // Without a number, the engine's current full-screen flag is reported.
        bool const fullScreen = number ? number->boolValue() : m_fullScreen;
        center.post(entry->name, object, foundation::Value::dictionary({ { "fullScreen", fullScreen } }));
        return;
    }
    default:
        // Other events post the object with no user info.
        center.post(entry->name, object);
    }
}

void TMBCore::runInBackgroud(Block block)
{
    // One serial queue for the process, made on first use, so these blocks run one at a time in
    // posting order.
    static dispatch::SerialQueue queue;
    queue.async(std::move(block));
}

// Blocks sent here have no order among themselves.
void TMBCore::runInBackgroudConcurrent(Block block) { dispatch::globalQueue().async(std::move(block)); }

void TMBCore::runInMainThread(Block block) { dispatch::MainLoop::main().post(std::move(block)); }

void TMBCore::syncRunInMainThread(Block block)
{
    auto& loop = dispatch::MainLoop::main();
    // On the main thread the block runs at once, because waiting there for the loop would never
    // return.
    if (loop.isMainThread()) {
        block();
        return;
    }
    dispatch::Semaphore done;
    // Capturing by reference holds, because done.wait() keeps this frame alive until the block has
    // signalled.
    loop.post([&] {
        block();
        done.signal();
    });
    done.wait();
}

void TMBCore::lockScreen()
{
    // Without an engine, lock and unlock do nothing.
    if (auto engine = Instance())
        engine->m_screenLocked = true;
}

void TMBCore::unlockScreen()
{
    if (auto engine = Instance())
        engine->m_screenLocked = false;
}

bool TMBCore::isFullScreen()
{
    auto engine = Instance();
    return engine && engine->m_fullScreen;
}

void TMBCore::setFullScreen(bool fullScreen)
{
    auto engine = Instance();
    // Only a change reaches the delegate, and the flag is set before the delegate hears of it.
    if (!engine || engine->m_fullScreen == fullScreen)
        return;
    engine->m_fullScreen = fullScreen;
    tellDelegate(engine->delegate().get(), "wantsFullScreen:", fullScreen);
}

bool TMBCore::statusBarHidden() const
{
    // Reads as not hidden when the delegate cannot answer.
    return askDelegate<bool>(delegate().get(), "getStatusBarHidden").value_or(false);
}

void TMBCore::setStatusBarHidden(bool hidden) { tellDelegate(delegate().get(), "setStatusBarHidden:", hidden); }

long TMBCore::statusBarStyle() const
{
    // The delegate's answer wins; otherwise the style comes from the settings.
    return askDelegate<long>(delegate().get(), "getStatusBarStyle").value_or(m_settings->statusBarStyle());
}

void TMBCore::setStatusBarStyle(long style) { tellDelegate(delegate().get(), "setStatusBarStyle:", style); }

void TMBCore::setHomeIndicatorAutoHidden(bool hidden) { tellDelegate(delegate().get(), "setHomeIndicatorAutoHidden:", hidden); }

void TMBCore::updateSafeArea()
{
    // Without a container the last insets are kept.
    if (m_containerView)
        m_safeArea = m_containerView->safeAreaInsets();
}

// A new container takes the active app's window at once and supplies the insets. A null view
// leaves both the window and the insets as they were.
void TMBCore::setContainerView(Ref<uikit::UIView> view)
{
    m_containerView = view;
    if (auto active = m_appManager->activeApp())
        attachWindow(view.get(), *active);
    updateSafeArea();
}

Ref<uikit::UIView> TMBCore::containerView() const { return m_containerView; }

void TMBCore::setPersentViewController(Ref<uikit::UIViewController> controller) { m_presentingController = controller; }

Ref<uikit::UIViewController> TMBCore::persentViewController() const
{
    // The controller is held weakly, so this gives null once it is gone.
    return m_presentingController.lock();
}

// Only records that the loading page was asked for.
void TMBCore::showLoadingPage() { m_loadingPageShown = true; }

Ref<NSObject> TMBCore::getItemForKey(std::string const& key) const
{
    // The items map has its own mutex, apart from the instance lock.
    std::lock_guard lock(m_itemsMutex);
    auto found = m_items.find(key);
    return found == m_items.end() ? nullptr : found->second;
}

void TMBCore::setItem(Ref<NSObject> item, std::string const& key)
{
    std::lock_guard lock(m_itemsMutex);
    // Setting null removes the key, and getting a missing key gives null, so the two read the
    // same.
    if (item)
        m_items[key] = std::move(item);
    else
        m_items.erase(key);
}

Ref<NSObject> TMBCore::callNativeModuleSyncWithPayload(foundation::Value const& payload, std::string const& instanceId)
{
    // Main thread only, checked on entry.
    VX_CHECK_MAIN_THREAD();
    auto engine = Instance();
    // An empty id matches nothing, so the call returns null at once.
    if (!engine || instanceId.empty())
        return nullptr;
    for (auto const& app : engine->m_appManager->apps()) {
        for (auto const& frame : app->appWindow()->allFrames()) {
            auto instance = frame->pageInstance();
            // The payload goes, boxed, to the first frame with this id whose page instance answers
            // callNativeModuleSync:, searching apps and then their frames in order; the result is
            // null when no frame matches.
            if (frame->weexInstanceId() != instanceId || !instance->respondsToSelector("callNativeModuleSync:"))
                continue;
            return objc::send<Ref<NSObject>>(instance, "callNativeModuleSync:", foundation::box(payload));
        }
    }
    return nullptr;
}
