#pragma once

// The application: one shared instance, its delegate, its state and windows, the status bar,
// and URL opening. Everything it tells the delegate goes through dynamic send, so a delegate
// class implemented anywhere is reached by its selectors; a delegate that does not answer an
// optional selector is skipped. Life-cycle changes are also posted to the default
// notification centre under the platform's names.
//
// The test face (the `simulate...` members and the setters marked as such) stands for what
// the system does: it changes state, sends the delegate's selectors in the platform's order
// and posts the notifications.
//
// Lifetime: the shared application lives until resetSharedApplication() (tests) or the end of
// the process; it holds its delegate strongly and its windows weakly.
// Threading: main thread only, with a main loop installed.

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_responder.h"
#include "platform/uikit/ui_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
class NSURL;
class NSUserActivity;
}

namespace uikit {

// The URL that opens the system settings of this application.
inline constexpr char UIApplicationOpenSettingsURLString[] = "app-settings:";

using foundation::NSURL;
using foundation::NSUserActivity;
class UIApplicationShortcutItem;
class UILocalNotification;
class UIViewController;
class UIWindow;

inline constexpr char const* UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr char const* UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr char const* UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr char const* UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr char const* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr char const* UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr char const* UIApplicationDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr char const* UIApplicationWillChangeStatusBarOrientationNotification = "UIApplicationWillChangeStatusBarOrientationNotification";
inline constexpr char const* UIApplicationDidChangeStatusBarOrientationNotification = "UIApplicationDidChangeStatusBarOrientationNotification";
inline constexpr char const* UIDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
// Launch option keys.
inline constexpr char const* UIApplicationLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
inline constexpr char const* UIApplicationLaunchOptionsLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";

// What a fetch handler answers of a background delivery.
enum UIBackgroundFetchResult : NSUInteger {
    UIBackgroundFetchResultNewData = 0,
    UIBackgroundFetchResultNoData = 1,
    UIBackgroundFetchResultFailed = 2,
};

class UIApplication : public UIResponder {
    OBJC_CLASS(UIApplication, UIResponder)
public:
    static void defineMethods(objc::ClassBuilder<UIApplication>&);
    UIApplication();
    ~UIApplication() override;

    // Made on first use (of the principal class once UIApplicationMain chose it).
    static Ref<UIApplication> sharedApplication();

    Ref<NSObject> delegate() const { return m_delegate; }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = std::move(delegate); }
    NSInteger applicationState() const { return m_state; }

    // Windows that were shown, front-most last; windows that died are dropped.
    std::vector<Ref<UIWindow>> windows() const;
    Ref<UIWindow> keyWindow() const;

    // The status bar. The legacy setters and the controllers' answers (read after
    // setNeedsStatusBarAppearanceUpdate) both change the one bar these getters describe.
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden);
    void setStatusBarHiddenWithAnimation(bool hidden, NSInteger animation);
    NSInteger statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(NSInteger style);
    void setStatusBarStyleAnimated(NSInteger style, bool animated);
    NSInteger statusBarOrientation() const { return m_statusBarOrientation; }
    void setStatusBarOrientation(NSInteger orientation);
    // The screen's width, 20 points high, 44 on a phone with a notch; empty while hidden.
    CGRect statusBarFrame() const;
    static constexpr CGFloat kStatusBarHeight = 20;
    static constexpr CGFloat kNotchStatusBarHeight = 44;
    // The animation of the last change of the bar's visibility.
    NSInteger lastStatusBarAnimation() const { return m_lastStatusBarAnimation; }
    bool isHomeIndicatorAutoHidden() const { return m_homeIndicatorAutoHidden; }
    // Reads the governing controllers' answers into the records above.
    void updateStatusBarAppearance();
    void updateHomeIndicatorAutoHidden();

    // Whether the app takes the remote controls' events (lock screen, headphones).
    void beginReceivingRemoteControlEvents() { m_receivesRemoteControlEvents = true; }
    void endReceivingRemoteControlEvents() { m_receivesRemoteControlEvents = false; }
    bool isReceivingRemoteControlEvents() const { return m_receivesRemoteControlEvents; }

    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }

    // URL opening. canOpenURL: answers the test's choice for the scheme (false when none);
    // openURL:options:completionHandler: records the call and calls the completion on the
    // main loop with the same answer.
    bool canOpenURL(Ref<NSURL> url);
    using OpenCompletion = std::function<void(bool)>;
    void openURLOptionsCompletion(Ref<NSURL> url, Ref<foundation::NSDictionary> options, OpenCompletion completion);

    Ref<foundation::NSArray> shortcutItems() const { return m_shortcutItems; }
    void setShortcutItems(Ref<foundation::NSArray> items) { m_shortcutItems = std::move(items); }

    // Remote notifications. Registering answers the delegate on a later turn, as the test (or
    // the device) says: "application:didRegisterForRemoteNotificationsWithDeviceToken:" with
    // the token, or "application:didFailToRegisterForRemoteNotificationsWithError:"; without
    // either (no push service) it never answers.
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return m_registeredForRemote; }

    // Local notifications of the older kind. Each fires at its date (on the main loop's
    // clock): it leaves the scheduled list and is shown (the notification presenter, the host's
    // banner); the delegate hears "application:didReceiveLocalNotification:" when the user taps
    // it (simulateNotificationTap).
    void scheduleLocalNotification(Ref<UILocalNotification> notification);
    void presentLocalNotificationNow(Ref<UILocalNotification> notification);
    Ref<foundation::NSArray> scheduledLocalNotifications() const;
    // Replaces the scheduled list (each fires at its date).
    void setScheduledLocalNotifications(Ref<foundation::NSArray> notifications);
    void cancelAllLocalNotifications();

    NSInteger applicationIconBadgeNumber() const { return m_badgeNumber; }
    void setApplicationIconBadgeNumber(NSInteger number);

    // The mask of orientations the window may take: the delegate's
    // "application:supportedInterfaceOrientationsForWindow:" when it answers, else the
    // application's declared default.
    NSUInteger supportedInterfaceOrientationsForWindow(Ref<UIWindow> window);

    // Test face: configuration.
    void setURLSchemeOpenable(std::string scheme, bool openable);
    // The URLs asked about and opened, in order (while tests keep records:
    // platform/foundation/test_records.h).
    std::vector<std::string> const& canOpenURLQueries() const { return m_canOpenQueries; }
    std::vector<std::string> const& openedURLs() const { return m_openedURLs; }
    // What the application declares it supports when the delegate does not say.
    void setDeclaredInterfaceOrientations(NSUInteger mask) { m_declaredOrientations = mask; }
    // True: rotation asks the older "shouldAutorotateToInterfaceOrientation:" instead of
    // "shouldAutorotate" and "supportedInterfaceOrientations".
    void setUsesLegacyRotationQueries(bool legacy) { m_legacyRotation = legacy; }

    // Test face: remote notifications and the badge.
    // The device's push service, for every application of the process: what registering
    // answers (a token, an error text, or with both null nothing), the remote notification the
    // next launch comes from (its launch options), and where fired local notifications show.
    static void setRemoteNotificationRegistration(std::optional<std::vector<std::uint8_t>> token, std::optional<std::string> error);
    static void setLaunchRemoteNotification(foundation::Value userInfo);
    using LocalNotificationPresenter = std::function<void(Ref<UILocalNotification>)>;
    static void setLocalNotificationPresenter(LocalNotificationPresenter presenter);
    static void resetDeviceNotifications();
    int remoteNotificationRegistrations() const { return m_remoteRegistrations; }
    std::vector<NSInteger> const& badgeNumbersSet() const { return m_badgeNumbersSet; }
    // Local notifications that fired, in order.
    std::vector<Ref<UILocalNotification>> const& firedLocalNotifications() const { return m_firedLocal; }

    // Test face: simulated system events.
    // Launch: state inactive, "application:willFinishLaunchingWithOptions:" (when answered),
    // "application:didFinishLaunchingWithOptions:", the did-finish-launching notification;
    // becoming active follows on the next main-loop turn. Answers the delegate's answer.
    // Without options, a launch remote notification (setLaunchRemoteNotification) gives them.
    bool simulateLaunch(Ref<foundation::NSDictionary> options = nullptr);
    void simulateResignActive();
    void simulateBecomeActive();
    // Resigns active first when active.
    void simulateEnterBackground();
    // Becomes active after entering the foreground.
    void simulateEnterForeground();
    // Answers the delegate's answer (false when it does not answer).
    bool simulateOpenURL(Ref<NSURL> url, Ref<foundation::NSDictionary> options = nullptr);
    // Answers what the delegate passed to the completion handler; nothing when it did not call it.
    std::optional<bool> simulateShortcutItem(Ref<UIApplicationShortcutItem> item);
    // Answers the delegate's answer; `restored` receives what it passed to the restoration
    // handler, when it called it.
    bool simulateContinueUserActivity(Ref<NSUserActivity> activity, std::optional<Ref<foundation::NSArray>>* restored = nullptr);
    // A remote notification reaches the app: the delegate's
    // "application:didReceiveRemoteNotification:fetchCompletionHandler:" when it answers it
    // (answers the record of the handler's calls, which may come later), else
    // "application:didReceiveRemoteNotification:".
    struct FetchHandlerCalls {
        std::vector<NSUInteger> results;
    };
    std::shared_ptr<FetchHandlerCalls const> simulateRemoteNotification(foundation::Value const& userInfo);
    // The user taps a notification from outside the app: the app comes up inactive (entering
    // the foreground, or resigning active), `deliver` runs, then the app becomes active.
    void simulateNotificationTap(std::function<void()> const& deliver);
    // The user taps a fired local notification: as above, delivering
    // "application:didReceiveLocalNotification:".
    void simulateLocalNotificationTap(Ref<UILocalNotification> notification);
    // The delegate's "applicationDidReceiveMemoryWarning:", the notification, then
    // "didReceiveMemoryWarning" to every controller reachable from the windows.
    void simulateMemoryWarning();
    void simulateTermination();
    // Turns the device. When the key window's top controller allows it (and the window's
    // orientations include it) the interface follows: "willRotateToInterfaceOrientation:duration:"
    // and "willAnimateRotationToInterfaceOrientation:duration:" to that controller, the status bar
    // orientation and the windows' sizes change, and "didRotateFromInterfaceOrientation:" comes
    // after the duration on the loop's clock. Answers whether the interface rotated.
    bool simulateRotation(NSInteger orientation, NSTimeInterval duration = 0.3);

    // Called by UIWindow.
    void windowDidBecomeVisible(UIWindow* window);
    void windowDidBecomeKey(UIWindow* window);
    void windowDidHide(UIWindow* window);

private:
    void applyStatusBarHidden(bool hidden, NSInteger animation);
    void forEachController(std::function<void(UIViewController*)> const& visit) const;

    Ref<NSObject> m_delegate;
    NSInteger m_state { UIApplicationStateInactive };
    std::vector<Weak<UIWindow>> m_windows;
    Weak<UIWindow> m_keyWindow;
    bool m_statusBarHidden { false };
    NSInteger m_statusBarStyle { UIStatusBarStyleDefault };
    NSInteger m_statusBarOrientation { UIInterfaceOrientationPortrait };
    NSInteger m_lastStatusBarAnimation { UIStatusBarAnimationNone };
    bool m_homeIndicatorAutoHidden { false };
    bool m_idleTimerDisabled { false };
    bool m_receivesRemoteControlEvents { false };
    Ref<foundation::NSArray> m_shortcutItems;
    std::vector<std::pair<std::string, bool>> m_openableSchemes;
    std::vector<std::string> m_canOpenQueries;
    std::vector<std::string> m_openedURLs;
    NSUInteger m_declaredOrientations { UIInterfaceOrientationMaskAllButUpsideDown };
    bool m_legacyRotation { false };
    bool m_registeredForRemote { false };
    int m_remoteRegistrations { 0 };
    std::vector<Ref<UILocalNotification>> m_scheduledLocal;
    std::vector<Ref<UILocalNotification>> m_firedLocal;
    NSInteger m_badgeNumber { 0 };
    std::vector<NSInteger> m_badgeNumbersSet;
};

// Makes the shared application (of `principalClassName`, a UIApplication subclass; null or
// empty for UIApplication itself), creates the delegate by class name (null or empty: none)
// through the object runtime, launches (simulateLaunch) and answers the shared application.
// Raises NSInternalInconsistencyException when either class is unknown or unfit. Tests drive
// the loop from here.
Ref<UIApplication> UIApplicationLaunch(char const* principalClassName, char const* delegateClassName);

// The host's entry: UIApplicationLaunch, then runs the main loop (a real-clock loop is made
// when none is installed) and answers its exit code.
int UIApplicationMain(int argc, char** argv, char const* principalClassName, char const* delegateClassName);

// Test face: forgets the shared application (its delegate and records) so the next
// sharedApplication() starts fresh.
void resetSharedApplication();

}
