/*
 * Implements the shared application object. It registers the application's selectors with the
 * object runtime, keeps window and status-bar records, answers URL queries, and drives the
 * simulated system events that reach the delegate and the default notification centre. Every
 * delegate message goes through objc::send, and optional selectors are first checked with
 * respondsToSelector. Work meant for a later turn is posted to MainLoop::main() and captures a
 * Weak reference, so an application released in the meantime is skipped. Push-service
 * configuration lives in one process-wide static shared by every instance, while per-application
 * records are members.
 */
#include "platform/uikit/ui_application.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/test_records.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/ns_user_activity.h"
#include "platform/uikit/object_arrays.h"
#include "platform/uikit/ui_application_shortcut_item.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_local_notification.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"

#include <algorithm>
#include <memory>

namespace uikit {

namespace {

// A function-local static, created on first use. sharedApplication and UIApplicationLaunch fill
// it, and resetSharedApplication empties it.
Ref<UIApplication>& sharedSlot()
{
    static Ref<UIApplication> application;
    return application;
}

// Process-wide push configuration. setRemoteNotificationRegistration keeps token and error
// mutually exclusive, simulateLaunch reads launchNotification, and presentLocalNotificationNow
// calls presenter when one is set.
struct DeviceNotifications {
    std::optional<std::vector<std::uint8_t>> token;
    std::optional<std::string> error;
    foundation::Value launchNotification;
    UIApplication::LocalNotificationPresenter presenter;
};

// resetDeviceNotifications replaces the whole value with a default-constructed one, clearing all
// four fields at once.
DeviceNotifications& deviceNotifications()
{
    static DeviceNotifications device;
    return device;
}


// Follows a controller's "childViewControllerFor..." answers down to the one that decides.
Ref<UIViewController> deciding(Ref<UIViewController> controller, objc::Sel childQuery)
{
    // The 64-hop cap ends the walk on a cycle longer than one step (A answers B, B answers A) and
    // returns whichever controller was reached. Example: A answers B and B answers nil, so the
    // second pass breaks and B decides.
    for (int depth = 0; controller && depth < 64; ++depth) {
        auto child = objc::send<Ref<UIViewController>>(controller, childQuery);
        // A nil answer, or a controller naming itself, means the current controller decides.
        if (!child || child == controller)
            break;
        controller = child;
    }
    return controller;
}

// Depth-first and pre-order: a controller, then its children, then what it presents. The
// membership check stops a controller reachable by two paths, or by a cycle, from being collected
// or descended into twice.
void collectControllers(Ref<UIViewController> const& controller, std::vector<Ref<UIViewController>>& out)
{
    if (!controller || std::find(out.begin(), out.end(), controller) != out.end())
        return;
    out.push_back(controller);
    for (auto const& child : controller->childViewControllers())
        collectControllers(child, out);
    collectControllers(controller->presentedViewController(), out);
}

}

// Registers the class with the object runtime; defineMethods below supplies its selectors.
OBJC_DEFINE_CLASS(UIApplication)

void UIApplication::defineMethods(objc::ClassBuilder<UIApplication>& b)
{
    b.classMethod("sharedApplication", &UIApplication::sharedApplication);
    b.property("delegate", &UIApplication::delegate, &UIApplication::setDelegate);
    b.method("applicationState", &UIApplication::applicationState);
    // Unlike the other getters, windows is registered through an explicit entry point with the
    // type encoding "@@:" (returns an object; takes self and _cmd), because the member returns a
    // std::vector rather than an object reference.
    b.method("windows", "@@:", reinterpret_cast<objc::IMP>(&detail::arrayGetterEntry<UIApplication, &UIApplication::windows>));
    b.method("keyWindow", &UIApplication::keyWindow);
    b.method("isStatusBarHidden", &UIApplication::isStatusBarHidden);
    b.method("setStatusBarHidden:", &UIApplication::setStatusBarHidden);
    b.method("setStatusBarHidden:withAnimation:", &UIApplication::setStatusBarHiddenWithAnimation);
    b.property("statusBarStyle", &UIApplication::statusBarStyle, &UIApplication::setStatusBarStyle);
    b.method("setStatusBarStyle:animated:", &UIApplication::setStatusBarStyleAnimated);
    b.property("statusBarOrientation", &UIApplication::statusBarOrientation, &UIApplication::setStatusBarOrientation);
    b.method("statusBarFrame", &UIApplication::statusBarFrame);
    b.method("isIdleTimerDisabled", &UIApplication::isIdleTimerDisabled);
    b.method("setIdleTimerDisabled:", &UIApplication::setIdleTimerDisabled);
    b.method("canOpenURL:", &UIApplication::canOpenURL);
    b.method("openURL:options:completionHandler:", &UIApplication::openURLOptionsCompletion);
    b.property("shortcutItems", &UIApplication::shortcutItems, &UIApplication::setShortcutItems);
    b.method("supportedInterfaceOrientationsForWindow:", &UIApplication::supportedInterfaceOrientationsForWindow);
    b.method("registerForRemoteNotifications", &UIApplication::registerForRemoteNotifications);
    b.method("isRegisteredForRemoteNotifications", &UIApplication::isRegisteredForRemoteNotifications);
    b.method("scheduleLocalNotification:", &UIApplication::scheduleLocalNotification);
    b.method("presentLocalNotificationNow:", &UIApplication::presentLocalNotificationNow);
    b.property("scheduledLocalNotifications", &UIApplication::scheduledLocalNotifications, &UIApplication::setScheduledLocalNotifications);
    b.method("cancelAllLocalNotifications", &UIApplication::cancelAllLocalNotifications);
    b.property("applicationIconBadgeNumber", &UIApplication::applicationIconBadgeNumber, &UIApplication::setApplicationIconBadgeNumber);
}

UIApplication::UIApplication() = default;

UIApplication::~UIApplication() = default;

// Lazily makes a plain UIApplication only while the slot is empty. After UIApplicationLaunch the
// slot already holds the principal-class instance, so that instance is returned instead.
Ref<UIApplication> UIApplication::sharedApplication()
{
    auto& application = sharedSlot();
    if (!application)
        application = objc::make<UIApplication>();
    return application;
}

// Windows.

std::vector<Ref<UIWindow>> UIApplication::windows() const
{
    // Dead weak entries are dropped. The stable sort orders by windowLevel ascending and keeps
    // show order among equal levels, so the last element is front-most. Example: shown A (normal),
    // B (alert), C (normal) gives A, C, B.
    std::vector<Ref<UIWindow>> alive;
    for (auto const& weak : m_windows)
        if (auto window = weak.lock())
            alive.push_back(window);
    std::stable_sort(alive.begin(), alive.end(),
        [](auto const& a, auto const& b) { return a->windowLevel() < b->windowLevel(); });
    return alive;
}

Ref<UIWindow> UIApplication::keyWindow() const { return m_keyWindow.lock(); }

// A window already listed is not added twice. Dead entries are not pruned here, only in
// windowDidHide.
void UIApplication::windowDidBecomeVisible(UIWindow* window)
{
    for (auto const& weak : m_windows)
        if (weak.lock().get() == window)
            return;
    m_windows.emplace_back(window);
}

// Making the current key window key again sends nothing. Otherwise the order is: list the window,
// let the old key window resign while it is still recorded as key, record the new one, then send
// becomeKeyWindow so that keyWindow() already reports it.
void UIApplication::windowDidBecomeKey(UIWindow* window)
{
    auto old = keyWindow();
    if (old.get() == window)
        return;
    windowDidBecomeVisible(window);
    if (old)
        objc::send(old, "resignKeyWindow");
    m_keyWindow = Weak<UIWindow>(window);
    objc::send(window, "becomeKeyWindow");
}

void UIApplication::windowDidHide(UIWindow* window)
{
    // Also prunes entries whose windows have died.
    std::erase_if(m_windows, [window](auto const& weak) {
        auto w = weak.lock();
        return !w || w.get() == window;
    });
    // Only hiding the key window moves the key status. The front-most remaining window (highest
    // level, latest shown) becomes key; when none remains, there is no key window.
    if (keyWindow().get() != window)
        return;
    objc::send(window, "resignKeyWindow");
    m_keyWindow.reset();
    if (auto remaining = windows(); !remaining.empty())
        windowDidBecomeKey(remaining.back().get());
}

// Status bar.

void UIApplication::setStatusBarHidden(bool hidden) { applyStatusBarHidden(hidden, UIStatusBarAnimationNone); }

// Same as setStatusBarHidden but keeps the caller's animation, which lastStatusBarAnimation then
// reports.
void UIApplication::setStatusBarHiddenWithAnimation(bool hidden, NSInteger animation)
{
    applyStatusBarHidden(hidden, animation);
}

// Records both values unconditionally; nothing is posted and no comparison is made with the
// current state.
void UIApplication::applyStatusBarHidden(bool hidden, NSInteger animation)
{
    m_statusBarHidden = hidden;
    m_lastStatusBarAnimation = animation;
}

void UIApplication::setStatusBarStyle(NSInteger style) { m_statusBarStyle = style; }

// The animated flag is ignored; the style changes at once.
void UIApplication::setStatusBarStyleAnimated(NSInteger style, bool) { setStatusBarStyle(style); }

// Setting the current orientation posts nothing. The will-change notification carries the new
// orientation in its user info and is posted before the field changes, so its observers still read
// the old statusBarOrientation; the did-change notification follows the change.
void UIApplication::setStatusBarOrientation(NSInteger orientation)
{
    if (orientation == m_statusBarOrientation)
        return;
    foundation::NSNotificationCenter::defaultCenter().post(UIApplicationWillChangeStatusBarOrientationNotification,
        Ref<UIApplication>(this), foundation::Value::dictionary({ { "UIApplicationStatusBarOrientationUserInfoKey", orientation } }));
    m_statusBarOrientation = orientation;
    foundation::NSNotificationCenter::defaultCenter().post(UIApplicationDidChangeStatusBarOrientationNotification,
        Ref<UIApplication>(this));
}

// Example: a notched phone with a 390-point-wide screen gives {0, 0, 390, 44}. While hidden, the
// zero rect.
CGRect UIApplication::statusBarFrame() const
{
    if (m_statusBarHidden)
        return {};
    CGFloat const height = UIDevice::currentDevice()->hasNotch() ? kNotchStatusBarHeight : kStatusBarHeight;
    return { { 0, 0 }, { UIScreen::mainScreen()->bounds().size.width, height } };
}

// Visibility and style are resolved separately because each may be handed to a different child.
// Visibility is reapplied only when it changes, so lastStatusBarAnimation keeps the animation of
// the last real change, while the style is always overwritten. With no key window or top
// controller, nothing changes.
void UIApplication::updateStatusBarAppearance()
{
    auto window = keyWindow();
    auto top = window ? window->topmostViewController() : nullptr;
    if (!top)
        return;
    auto hiddenOwner = deciding(top, "childViewControllerForStatusBarHidden");
    auto styleOwner = deciding(top, "childViewControllerForStatusBarStyle");
    bool const hidden = objc::send<bool>(hiddenOwner, "prefersStatusBarHidden");
    if (hidden != m_statusBarHidden)
        applyStatusBarHidden(hidden, objc::send<NSInteger>(hiddenOwner, "preferredStatusBarUpdateAnimation"));
    m_statusBarStyle = objc::send<NSInteger>(styleOwner, "preferredStatusBarStyle");
}

// Same walk as the status bar, for the home indicator's one flag.
void UIApplication::updateHomeIndicatorAutoHidden()
{
    auto window = keyWindow();
    auto top = window ? window->topmostViewController() : nullptr;
    if (!top)
        return;
    auto owner = deciding(top, "childViewControllerForHomeIndicatorAutoHidden");
    m_homeIndicatorAutoHidden = objc::send<bool>(owner, "prefersHomeIndicatorAutoHidden");
}

// URLs.

void UIApplication::setURLSchemeOpenable(std::string scheme, bool openable)
{
    // Replaces any entry for the scheme regardless of ASCII case: "HTTPS" then "https" leaves one
    // entry, the later one, appended at the end.
    std::erase_if(m_openableSchemes, [&](auto const& entry) { return foundation::equalsIgnoringAsciiCase(entry.first, scheme); });
    m_openableSchemes.emplace_back(std::move(scheme), openable);
}

// A null URL answers false and is not recorded. Because setURLSchemeOpenable keeps at most one
// entry per scheme ignoring case, the first match is the only match; an unknown scheme answers
// false.
bool UIApplication::canOpenURL(Ref<NSURL> url)
{
    if (!url)
        return false;
    if (foundation::keepsTestRecords())
        m_canOpenQueries.push_back(url->absoluteString());
    for (auto const& [scheme, openable] : m_openableSchemes)
        if (foundation::equalsIgnoringAsciiCase(scheme, url->scheme()))
            return openable;
    return false;
}

// The options are ignored. Opening succeeds only when an entry for the scheme is marked openable,
// and a null URL gives false. The completion is posted even though the answer is known now, so it
// always runs on a later turn.
void UIApplication::openURLOptionsCompletion(Ref<NSURL> url, Ref<foundation::NSDictionary>, OpenCompletion completion)
{
    bool opened = false;
    if (url) {
        if (foundation::keepsTestRecords())
            m_openedURLs.push_back(url->absoluteString());
        opened = std::any_of(m_openableSchemes.begin(), m_openableSchemes.end(),
            [&](auto const& entry) { return entry.second && foundation::equalsIgnoringAsciiCase(entry.first, url->scheme()); });
    }
    if (completion)
        dispatch::MainLoop::main().post([completion = std::move(completion), opened] { completion(opened); });
}

// The delegate's answer wins whenever it implements the selector; otherwise the declared mask set
// by setDeclaredInterfaceOrientations is used.
NSUInteger UIApplication::supportedInterfaceOrientationsForWindow(Ref<UIWindow> window)
{
    objc::Sel const query("application:supportedInterfaceOrientationsForWindow:");
    if (m_delegate && m_delegate->respondsToSelector(query))
        return objc::send<NSUInteger>(m_delegate, query, Ref<UIApplication>(this), window);
    return m_declaredOrientations;
}

// Simulated system events.

namespace {

// Delegate messages here are optional: a delegate that does not answer the selector is skipped
// silently.
void tellDelegate(NSObject* delegate, UIApplication* application, objc::Sel sel)
{
    if (delegate && delegate->respondsToSelector(sel))
        objc::send(delegate, sel, Ref<UIApplication>(application));
}

void postNotification(char const* name, UIApplication* application)
{
    foundation::NSNotificationCenter::defaultCenter().post(name, Ref<UIApplication>(application));
}

}

// keep holds the application alive even if a delegate callback empties the shared slot. Caller
// options win; the configured launch notification is boxed under the remote-notification key only
// when none are given. A missing selector counts as true. Example: willFinish answers false and
// didFinish answers true, giving false. didFinish is still sent after willFinish said false, since
// the send comes before &&.
bool UIApplication::simulateLaunch(Ref<foundation::NSDictionary> options)
{
    Ref<UIApplication> keep(this);
    m_state = UIApplicationStateInactive;
    if (!options && !deviceNotifications().launchNotification.isNull())
        options = foundation::NSDictionary::create(
            { { UIApplicationLaunchOptionsRemoteNotificationKey, foundation::box(deviceNotifications().launchNotification) } });
    objc::Sel const willFinish("application:willFinishLaunchingWithOptions:");
    objc::Sel const didFinish("application:didFinishLaunchingWithOptions:");
    bool launched = true;
    if (m_delegate && m_delegate->respondsToSelector(willFinish))
        launched = objc::send<bool>(m_delegate, willFinish, keep, options);
    if (m_delegate && m_delegate->respondsToSelector(didFinish))
        launched = objc::send<bool>(m_delegate, didFinish, keep, options) && launched;
    postNotification(UIApplicationDidFinishLaunchingNotification, this);
    // Becoming active happens on the next loop turn and is skipped if the application has been
    // released by then.
    dispatch::MainLoop::main().post([weak = Weak<UIApplication>(this)] {
        if (auto application = weak.lock())
            application->simulateBecomeActive();
    });
    return launched;
}

// Only leaves the active state. The delegate and observers are told while the state still reads
// active.
void UIApplication::simulateResignActive()
{
    if (m_state != UIApplicationStateActive)
        return;
    tellDelegate(m_delegate.get(), this, "applicationWillResignActive:");
    postNotification(UIApplicationWillResignActiveNotification, this);
    m_state = UIApplicationStateInactive;
}

// The state is set before telling, so handlers read active. Repeated calls send nothing.
void UIApplication::simulateBecomeActive()
{
    if (m_state == UIApplicationStateActive)
        return;
    m_state = UIApplicationStateActive;
    tellDelegate(m_delegate.get(), this, "applicationDidBecomeActive:");
    postNotification(UIApplicationDidBecomeActiveNotification, this);
}

// From active this sends the resign messages first; from inactive simulateResignActive returns
// early, so only the background messages are sent.
void UIApplication::simulateEnterBackground()
{
    if (m_state == UIApplicationStateBackground)
        return;
    simulateResignActive();
    m_state = UIApplicationStateBackground;
    tellDelegate(m_delegate.get(), this, "applicationDidEnterBackground:");
    postNotification(UIApplicationDidEnterBackgroundNotification, this);
}

// The will-enter messages go out while the state still reads background, then the application
// passes through inactive to active.
void UIApplication::simulateEnterForeground()
{
    if (m_state != UIApplicationStateBackground)
        return;
    tellDelegate(m_delegate.get(), this, "applicationWillEnterForeground:");
    postNotification(UIApplicationWillEnterForegroundNotification, this);
    m_state = UIApplicationStateInactive;
    simulateBecomeActive();
}

// Missing options become an empty dictionary, so the delegate never receives null options.
bool UIApplication::simulateOpenURL(Ref<NSURL> url, Ref<foundation::NSDictionary> options)
{
    objc::Sel const sel("application:openURL:options:");
    if (!m_delegate || !m_delegate->respondsToSelector(sel))
        return false;
    return objc::send<bool>(m_delegate, sel, Ref<UIApplication>(this), url,
        options ? options : foundation::NSDictionary::create());
}

// The shared slot lets the handler copy the delegate keeps write where this method reads. The slot
// is read right after the send, so a completion called on a later turn is not reflected and the
// result is nullopt.
std::optional<bool> UIApplication::simulateShortcutItem(Ref<UIApplicationShortcutItem> item)
{
    objc::Sel const sel("application:performActionForShortcutItem:completionHandler:");
    if (!m_delegate || !m_delegate->respondsToSelector(sel))
        return std::nullopt;
    auto answer = std::make_shared<std::optional<bool>>();
    std::function<void(bool)> const completion = [answer](bool succeeded) { *answer = succeeded; };
    objc::send(m_delegate, sel, Ref<UIApplication>(this), item, completion);
    return *answer;
}

// When the delegate does not answer, false is returned and restored is left untouched. When it
// answers but does not call the handler during the send, restored receives nullopt.
bool UIApplication::simulateContinueUserActivity(Ref<NSUserActivity> activity,
    std::optional<Ref<foundation::NSArray>>* restored)
{
    objc::Sel const sel("application:continueUserActivity:restorationHandler:");
    if (!m_delegate || !m_delegate->respondsToSelector(sel))
        return false;
    auto objects = std::make_shared<std::optional<Ref<foundation::NSArray>>>();
    std::function<void(Ref<foundation::NSArray>)> const handler = [objects](Ref<foundation::NSArray> restorable) {
        *objects = std::move(restorable);
    };
    bool const continued = objc::send<bool>(m_delegate, sel, Ref<UIApplication>(this), activity, handler);
    if (restored)
        *restored = *objects;
    return continued;
}

// The whole tree is collected before any visit, so a visitor that changes the hierarchy does not
// disturb the traversal. Windows are taken in level order and each root's tree pre-order.
void UIApplication::forEachController(std::function<void(UIViewController*)> const& visit) const
{
    std::vector<Ref<UIViewController>> controllers;
    for (auto const& window : windows())
        collectControllers(window->rootViewController(), controllers);
    for (auto const& controller : controllers)
        visit(controller.get());
}

// Order: delegate, notification, then every reachable controller. keep holds the application
// through the callbacks.
void UIApplication::simulateMemoryWarning()
{
    Ref<UIApplication> keep(this);
    tellDelegate(m_delegate.get(), this, "applicationDidReceiveMemoryWarning:");
    postNotification(UIApplicationDidReceiveMemoryWarningNotification, this);
    forEachController([](UIViewController* controller) { objc::send(controller, "didReceiveMemoryWarning"); });
}

// keep holds the application through the delegate message and the notification; no state changes.
void UIApplication::simulateTermination()
{
    Ref<UIApplication> keep(this);
    tellDelegate(m_delegate.get(), this, "applicationWillTerminate:");
    postNotification(UIApplicationWillTerminateNotification, this);
}

bool UIApplication::simulateRotation(NSInteger orientation, NSTimeInterval duration)
{
    Ref<UIApplication> keep(this);
    // The device orientation changes even when the interface refuses below, so UIDevice reports
    // the turn either way.
    UIDevice::setOrientation(orientation);
    auto window = keyWindow();
    auto controller = window ? window->topmostViewController() : nullptr;
    NSInteger const from = m_statusBarOrientation;
    // The refusals are: no key window or top controller, the bar already in this orientation, or a
    // value outside the Portrait to LandscapeLeft range.
    if (!controller || orientation == from || orientation < UIInterfaceOrientationPortrait
        || orientation > UIInterfaceOrientationLandscapeLeft)
        return false;
    bool allowed;
    if (m_legacyRotation) {
        allowed = objc::send<bool>(controller, "shouldAutorotateToInterfaceOrientation:", orientation);
    } else {
        allowed = objc::send<bool>(controller, "shouldAutorotate")
            && maskAllows(objc::send<NSUInteger>(controller, "supportedInterfaceOrientations"), orientation);
    }
    // The controller's consent is not enough; the window's mask, from the delegate or the declared
    // default, must also include the orientation.
    if (!allowed || !maskAllows(supportedInterfaceOrientationsForWindow(window), orientation))
        return false;

    // willRotate is sent before setStatusBarOrientation, so the controller still reads the old bar
    // orientation there; willAnimate, sent later, sees the new orientation and bounds.
    objc::send(controller, "willRotateToInterfaceOrientation:duration:", orientation, duration);
    setStatusBarOrientation(orientation);
    // Bounds swap only when crossing between portrait and landscape, for example 390x844 to
    // 844x390. Portrait to upside-down swaps nothing. Only windows whose frame equals the old
    // screen bounds follow; other frames are untouched.
    if (isLandscape(orientation) != isLandscape(from)) {
        auto screen = UIScreen::mainScreen();
        CGRect const oldBounds = screen->bounds();
        CGRect const newBounds { oldBounds.origin, { oldBounds.size.height, oldBounds.size.width } };
        screen->setBounds(newBounds);
        for (auto const& w : windows())
            if (w->frame() == oldBounds)
                objc::send(w, "setFrame:", newBounds);
    }
    objc::send(controller, "willAnimateRotationToInterfaceOrientation:duration:", orientation, duration);
    // A negative duration is clamped to 0. The task holds the controller strongly and reports the
    // orientation held before the turn.
    dispatch::MainLoop::main().postDelayed(std::max<NSTimeInterval>(0, duration), [controller, from] {
        objc::send(controller, "didRotateFromInterfaceOrientation:", from);
    });
    return true;
}

// Entry points.

Ref<UIApplication> UIApplicationLaunch(char const* principalClassName, char const* delegateClassName)
{
    // A null name is treated as empty. An empty principal name means UIApplication itself, and an
    // empty delegate name means no delegate.
    std::string const principalName = principalClassName ? principalClassName : "";
    std::string const delegateName = delegateClassName ? delegateClassName : "";
    objc::Class* principal = principalName.empty() ? UIApplication::staticClass() : objc::classNamed(principalName);
    if (!principal || !principal->isSubclassOfClass(UIApplication::staticClass()))
        objc::raise("NSInternalInconsistencyException", "no UIApplication class named " + principalName + " is registered");
    // ref_cast gives null when the new instance is not a UIApplication, which raises.
    auto application = objc::ref_cast<UIApplication>(principal->newInstance());
    if (!application)
        objc::raise("NSInternalInconsistencyException", "cannot make the application of class " + principal->name());
    // The slot is filled before the delegate is made and the launch runs, so sharedApplication()
    // called from delegate code returns this instance.
    sharedSlot() = application;
    if (!delegateName.empty()) {
        objc::Class* delegateClass = objc::classNamed(delegateName);
        if (!delegateClass)
            objc::raise("NSInternalInconsistencyException",
                "unable to instantiate the application delegate: no class named " + delegateName + " is registered");
        // The delegate class is not checked beyond existing; the new instance is held strongly as
        // the delegate.
        application->setDelegate(delegateClass->newInstance());
    }
    // Launches without options, so a configured launch remote notification becomes the options.
    application->simulateLaunch();
    return application;
}

int UIApplicationMain(int, char**, char const* principalClassName, char const* delegateClassName)
{
    // A loop of our own when the host did not install one, removed however we leave.
    struct OwnLoop {
        std::unique_ptr<dispatch::MainLoop> loop;
        // The destructor body runs before the loop member is destroyed, so the main-loop pointer
        // is cleared while the loop still exists. This also happens when UIApplicationLaunch
        // raises.
        ~OwnLoop()
        {
            if (loop)
                dispatch::MainLoop::setMain(nullptr);
        }
    } own;
    // A loop the host already installed is used as is and stays installed afterwards.
    if (!dispatch::MainLoop::hasMain()) {
        own.loop = std::make_unique<dispatch::MainLoop>(dispatch::RealClock::shared());
        dispatch::MainLoop::setMain(own.loop.get());
    }
    UIApplicationLaunch(principalClassName, delegateClassName);
    // The loop's run result is the program's exit code.
    return dispatch::MainLoop::main().run();
}

// Only drops the slot's reference. Posted tasks hold Weak references, so once no other strong
// reference remains they do nothing.
void resetSharedApplication() { sharedSlot() = nullptr; }


// Remote and local notifications.


void UIApplication::setLaunchRemoteNotification(foundation::Value userInfo) { deviceNotifications().launchNotification = std::move(userInfo); }
// Process-wide: every application's fired local notifications go to this presenter.
void UIApplication::setLocalNotificationPresenter(LocalNotificationPresenter presenter) { deviceNotifications().presenter = std::move(presenter); }
// Clears token, error, launch notification and presenter together.
void UIApplication::resetDeviceNotifications() { deviceNotifications() = DeviceNotifications {}; }

// Every call is counted, including ones that never get an answer. The token and error are copied
// now, so a configuration change after this call does not alter this answer. A token takes
// precedence; m_registeredForRemote is set only on that path, before the delegate hears, and is
// never cleared here.
void UIApplication::registerForRemoteNotifications()
{
    ++m_remoteRegistrations;
    auto const& device = deviceNotifications();
    if (!device.token && !device.error)
        return;
    dispatch::MainLoop::main().post([weak = Weak<UIApplication>(this), token = device.token, error = device.error] {
        auto application = weak.lock();
        if (!application)
            return;
        auto delegate = application->m_delegate;
        if (token) {
            application->m_registeredForRemote = true;
            objc::Sel const sel("application:didRegisterForRemoteNotificationsWithDeviceToken:");
            if (delegate && delegate->respondsToSelector(sel))
                objc::send(delegate, sel, application, foundation::NSData::create(*token));
            return;
        }
        objc::Sel const sel("application:didFailToRegisterForRemoteNotificationsWithError:");
        if (delegate && delegate->respondsToSelector(sel))
            objc::send(delegate, sel, application, foundation::NSError::create({ "NSCocoaErrorDomain", 3010, *error }));
    });
}

void UIApplication::setRemoteNotificationRegistration(std::optional<std::vector<std::uint8_t>> token, std::optional<std::string> error)
{
    auto& device = deviceNotifications();
    device.token = std::move(token);
    // An error is kept only when no token is given. Both null means registering never answers.
    device.error = device.token ? std::nullopt : std::move(error);
}

void UIApplication::scheduleLocalNotification(Ref<UILocalNotification> notification)
{
    // Null is ignored.
    if (!notification)
        return;
    m_scheduledLocal.push_back(notification);
    // The delay is clamped at zero, so a past date fires on the next eligible turn. Example: a
    // fire date 5 seconds ahead gives 5; one 3 seconds past gives 0.
    double const delay = std::max(0.0, notification->fireDate() - dispatch::MainLoop::main().now());
    dispatch::MainLoop::main().postDelayed(delay, [weak = Weak<UIApplication>(this), notification] {
        auto application = weak.lock();
        if (!application)
            return;
        // One cancelled or replaced since does not fire.
        auto& scheduled = application->m_scheduledLocal;
        // Only the first matching entry is removed. The same object scheduled twice has two
        // entries and two tasks, so it fires twice.
        auto found = std::find(scheduled.begin(), scheduled.end(), notification);
        if (found == scheduled.end())
            return;
        scheduled.erase(found);
        application->presentLocalNotificationNow(notification);
    });
}

void UIApplication::presentLocalNotificationNow(Ref<UILocalNotification> notification)
{
    if (!notification)
        return;
    // Recorded even when no presenter is set.
    m_firedLocal.push_back(notification);
    if (auto const& presenter = deviceNotifications().presenter)
        presenter(notification);
}

Ref<foundation::NSArray> UIApplication::scheduledLocalNotifications() const
{
    // A snapshot; later scheduling does not change the returned array.
    return foundation::NSArray::create(std::vector<Ref<NSObject>>(m_scheduledLocal.begin(), m_scheduledLocal.end()));
}

void UIApplication::setScheduledLocalNotifications(Ref<foundation::NSArray> notifications)
{
    // Pending tasks of the old entries stay posted and only fire when they still find their
    // notification in the list.
    m_scheduledLocal.clear();
    if (!notifications)
        return;
    for (auto const& item : notifications->items()) {
        // Items that are not UILocalNotification objects are skipped. A null array only clears.
        if (auto notification = objc::ref_cast<UILocalNotification>(item))
            scheduleLocalNotification(notification);
    }
}

// Pending tasks stay posted but find nothing and do nothing.
void UIApplication::cancelAllLocalNotifications() { m_scheduledLocal.clear(); }

void UIApplication::setApplicationIconBadgeNumber(NSInteger number)
{
    // The stored value is clamped at zero while the requested value is recorded as given: -3
    // stores 0 and records -3.
    m_badgeNumber = std::max<NSInteger>(0, number);
    m_badgeNumbersSet.push_back(number);
}

std::shared_ptr<UIApplication::FetchHandlerCalls const> UIApplication::simulateRemoteNotification(foundation::Value const& userInfo)
{
    // The record is shared with the handler, so calls made after this returns still appear in it.
    // Callers get it as const.
    auto record = std::make_shared<FetchHandlerCalls>();
    auto delegate = m_delegate;
    auto const info = foundation::box(userInfo);
    objc::Sel const withFetch("application:didReceiveRemoteNotification:fetchCompletionHandler:");
    objc::Sel const plain("application:didReceiveRemoteNotification:");
    // The fetch variant is preferred. With neither selector answered, the record stays empty.
    if (delegate && delegate->respondsToSelector(withFetch)) {
        std::function<void(NSUInteger)> const handler = [record](NSUInteger result) { record->results.push_back(result); };
        objc::send(delegate, withFetch, Ref<UIApplication>(this), info, handler);
    } else if (delegate && delegate->respondsToSelector(plain)) {
        objc::send(delegate, plain, Ref<UIApplication>(this), info);
    }
    return record;
}

void UIApplication::simulateNotificationTap(std::function<void()> const& deliver)
{
    Ref<UIApplication> keep(this);
    // From background: foreground messages, then inactive. From active: resign first. From
    // inactive: nothing before deliver, since simulateResignActive returns early.
    if (m_state == UIApplicationStateBackground) {
        tellDelegate(m_delegate.get(), this, "applicationWillEnterForeground:");
        postNotification(UIApplicationWillEnterForegroundNotification, this);
        m_state = UIApplicationStateInactive;
    } else {
        simulateResignActive();
    }
    if (deliver)
        deliver();
    // Becoming active always follows deliver, so the delegate hears the notification while
    // inactive.
    simulateBecomeActive();
}

void UIApplication::simulateLocalNotificationTap(Ref<UILocalNotification> notification)
{
    // The lambda captures by reference and runs only within this call, before
    // simulateNotificationTap returns.
    simulateNotificationTap([&] {
        objc::Sel const sel("application:didReceiveLocalNotification:");
        if (m_delegate && m_delegate->respondsToSelector(sel))
            objc::send(m_delegate, sel, Ref<UIApplication>(this), notification);
    });
}

}
