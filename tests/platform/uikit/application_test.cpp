/*
 * Drives a launched application through its simulated life: launch, activation, background and
 * foreground, URL, shortcut and activity hand-offs, termination, rotation and memory warnings. The
 * delegate is found only by its registered class name, so what it receives is collected in a
 * shared log. The checks cover the delegate log, the notification centre and the controller log.
 * Launch failures, URL-scheme answers and rotation refusals by the delegate or the legacy
 * controller query are covered too. Several steps complete only on the run loop, so tests run it
 * before checking.
 */
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/ns_user_activity.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_application_shortcut_item.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/controller_log.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace uikit;
using foundation::NSUserActivityTypeBrowsingWeb;
using uikittest::controllerLog;
using uikittest::LoggingController;

namespace {

using Log = std::vector<std::string>;

// The launch makes the delegate itself from a class name, so the test never holds it and reads its
// calls from here. The fixture clears the log before each test.
Log delegateLog;

// An application delegate known only by its class name, implemented the way other
// libraries implement one: C++ members registered under the platform's selectors.
class RecordingAppDelegate : public UIResponder {
    // The name given here is the one the tests pass to UIApplicationLaunch, so lookup by name
    // finds this class.
    OBJC_CLASS_NAMED(RecordingAppDelegate, UIResponder, "UIKitTestAppDelegate")
public:
    // Each member is reachable only under the selector it is registered with here. A delegate
    // without these selectors, such as a plain NSObject, makes the application skip those calls.
    static void defineMethods(objc::ClassBuilder<RecordingAppDelegate>& b)
    {
        b.method("application:didFinishLaunchingWithOptions:", &RecordingAppDelegate::didFinishLaunching);
        b.method("applicationDidBecomeActive:", &RecordingAppDelegate::didBecomeActive);
        b.method("applicationWillResignActive:", &RecordingAppDelegate::willResignActive);
        b.method("applicationDidEnterBackground:", &RecordingAppDelegate::didEnterBackground);
        b.method("applicationWillEnterForeground:", &RecordingAppDelegate::willEnterForeground);
        b.method("application:openURL:options:", &RecordingAppDelegate::openURL);
        b.method("application:performActionForShortcutItem:completionHandler:", &RecordingAppDelegate::performShortcut);
        b.method("application:continueUserActivity:restorationHandler:", &RecordingAppDelegate::continueActivity);
        b.method("applicationWillTerminate:", &RecordingAppDelegate::willTerminate);
        b.method("application:supportedInterfaceOrientationsForWindow:", &RecordingAppDelegate::orientationsForWindow);
    }

    // Logs "wrong application" when the caller is not the shared application, so the expected log
    // also proves which object was passed.
    bool didFinishLaunching(Ref<UIApplication> application, Ref<foundation::NSDictionary>)
    {
        delegateLog.push_back(application == UIApplication::sharedApplication() ? "didFinishLaunching" : "wrong application");
        return true;
    }
    void didBecomeActive(Ref<UIApplication>) { delegateLog.push_back("didBecomeActive"); }
    void willResignActive(Ref<UIApplication>) { delegateLog.push_back("willResignActive"); }
    void didEnterBackground(Ref<UIApplication>) { delegateLog.push_back("didEnterBackground"); }
    void willEnterForeground(Ref<UIApplication>) { delegateLog.push_back("willEnterForeground"); }
    bool openURL(Ref<UIApplication>, Ref<NSURL> url, Ref<foundation::NSDictionary> options)
    {
        delegateLog.push_back("openURL " + url->absoluteString() + (options ? " with options" : " without options"));
        return true;
    }
    // Calls the completion synchronously with true, which the test expects simulateShortcutItem to
    // report back.
    void performShortcut(Ref<UIApplication>, Ref<UIApplicationShortcutItem> item, std::function<void(bool)> completion)
    {
        delegateLog.push_back("shortcut " + item->type());
        completion(true);
    }
    // Answers the restoration handler with a null array, which the test sees as a restored value
    // that is set but empty.
    bool continueActivity(Ref<UIApplication>, Ref<NSUserActivity> activity, std::function<void(Ref<foundation::NSArray>)> handler)
    {
        delegateLog.push_back("continue " + activity->activityType());
        handler(nullptr);
        return true;
    }
    void willTerminate(Ref<UIApplication>) { delegateLog.push_back("willTerminate"); }
    // Returns the static value so rotation tests can change the delegate's answer without reaching
    // the instance.
    unsigned long orientationsForWindow(Ref<UIApplication>, Ref<UIWindow>) { return windowOrientations; }

    // Reset to all orientations in the fixture constructor, so one test's narrowing never leaks
    // into the next.
    static inline unsigned long windowOrientations = UIInterfaceOrientationMaskAll;
};

OBJC_DEFINE_CLASS(RecordingAppDelegate)

class ApplicationTest : public uikittest::UIKitFixture {
protected:
    // Registration must happen before any launch so the class name resolves. Both logs are cleared
    // because they are global and outlive each test.
    ApplicationTest()
    {
        objc::registerClass<RecordingAppDelegate>();
        delegateLog.clear();
        controllerLog().clear();
        RecordingAppDelegate::windowOrientations = UIInterfaceOrientationMaskAll;
    }

    // Launches with the recording delegate and lets the launch finish; the log starts empty.
    Ref<UIApplication> launched()
    {
        // The launch finishes becoming active only on the loop, so the loop is drained before the
        // log is cleared. The returned application starts from an active, quiet state.
        auto application = UIApplicationLaunch("", "UIKitTestAppDelegate");
        loop.runUntilIdle();
        delegateLog.clear();
        return application;
    }
};

TEST_F(ApplicationTest, TheDelegateFoundByNameGetsLaunchThenTheSimulatedEventsInOrder)
{
    std::vector<std::string> notifications;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    // Every notification the centre hands this block is filtered to names starting with
    // UIApplication, so other system notifications do not disturb the expected list.
    center.addObserver(this, "", nullptr, [&](foundation::NSNotification const& n) {
        if (n.name.starts_with("UIApplication"))
            notifications.push_back(n.name);
    });

    // didFinishLaunching runs inside the launch call, but the state stays inactive until the loop
    // runs and makes it active.
    auto application = UIApplicationLaunch(nullptr, "UIKitTestAppDelegate");
    EXPECT_EQ(application->delegate()->className(), "UIKitTestAppDelegate");
    EXPECT_EQ(delegateLog, (Log { "didFinishLaunching" }));
    EXPECT_EQ(application->applicationState(), UIApplicationStateInactive);
    loop.runUntilIdle();
    EXPECT_EQ(application->applicationState(), UIApplicationStateActive);

    application->simulateEnterBackground();
    EXPECT_EQ(application->applicationState(), UIApplicationStateBackground);
    application->simulateEnterForeground();
    // The logged entry says "with options", so the simulated open passes a non-null options
    // dictionary.
    EXPECT_TRUE(application->simulateOpenURL(NSURL::URLWithString("demo://open?x=1")));
    EXPECT_EQ(application->simulateShortcutItem(objc::make<UIApplicationShortcutItem>("compose", "Compose")), true);
    std::optional<Ref<foundation::NSArray>> restored;
    // restored is filled only if the delegate runs the restoration handler. A value that is set
    // but null shows the handler ran and was given nullptr.
    EXPECT_TRUE(application->simulateContinueUserActivity(objc::make<NSUserActivity>(NSUserActivityTypeBrowsingWeb), &restored));
    ASSERT_TRUE(restored.has_value());
    EXPECT_FALSE(*restored);
    application->simulateResignActive();
    application->simulateBecomeActive();
    application->simulateTermination();

    // Entering the foreground is followed by didBecomeActive with no explicit
    // simulateBecomeActive, so the foreground step also reactivates the application.
    EXPECT_EQ(delegateLog,
        (Log { "didFinishLaunching", "didBecomeActive", "willResignActive", "didEnterBackground", "willEnterForeground",
            "didBecomeActive", "openURL demo://open?x=1 with options", "shortcut compose", "continue NSUserActivityTypeBrowsingWeb",
            "willResignActive", "didBecomeActive", "willTerminate" }));
    // The URL, shortcut and activity steps have no entries here, unlike the state changes, which
    // each post one notification in the same order as the delegate calls.
    EXPECT_EQ(notifications,
        (Log { UIApplicationDidFinishLaunchingNotification, UIApplicationDidBecomeActiveNotification,
            UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
            UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification,
            UIApplicationWillResignActiveNotification, UIApplicationDidBecomeActiveNotification,
            UIApplicationWillTerminateNotification }));
    // The block captures this test's locals by reference, so it must be removed before they go out
    // of scope.
    center.removeObserver(this);
}

TEST_F(ApplicationTest, ADelegateWithoutTheOptionalMethodsIsSkipped)
{
    // NSObject implements none of the delegate selectors: the open answers false, the shortcut
    // gives no value at all, and orientations fall back to all but upside down.
    auto application = UIApplicationLaunch("", "NSObject");
    loop.runUntilIdle();
    EXPECT_EQ(application->applicationState(), UIApplicationStateActive);
    application->simulateEnterBackground();
    EXPECT_FALSE(application->simulateOpenURL(NSURL::URLWithString("demo://x")));
    EXPECT_FALSE(application->simulateShortcutItem(objc::make<UIApplicationShortcutItem>("t", "T")).has_value());
    EXPECT_EQ(application->supportedInterfaceOrientationsForWindow(nullptr), UIInterfaceOrientationMaskAllButUpsideDown);
}

TEST_F(ApplicationTest, LaunchRefusesClassesItCannotUse)
{
    struct Case {
        char const* principal;
        char const* delegate;
    };
    // The cases are an unknown delegate class, an unknown principal class, and a principal class
    // that exists but is NSObject. Each must throw.
    for (auto const& c : { Case { "", "NoSuchDelegate" }, Case { "NoSuchApplication", "UIKitTestAppDelegate" },
             Case { "NSObject", "UIKitTestAppDelegate" } }) {
        SCOPED_TRACE(std::string(c.principal) + " / " + c.delegate);
        EXPECT_THROW(UIApplicationLaunch(c.principal, c.delegate), objc::Exception);
    }
    // None of the failed launches reached a delegate.
    EXPECT_TRUE(delegateLog.empty());
}

TEST_F(ApplicationTest, OpeningURLsAnswersWhatTheTestChoseAndIsRecorded)
{
    auto application = UIApplication::sharedApplication();
    // The scheme is registered in lower case but queried as "WeiXin", and the answer is still yes,
    // so scheme matching ignores case. Every query is recorded in its own spelling, whichever way
    // it was answered.
    application->setURLSchemeOpenable("weixin", true);
    EXPECT_TRUE(objc::send<bool>(application, "canOpenURL:", NSURL::URLWithString("WeiXin://pay")));
    EXPECT_FALSE(application->canOpenURL(NSURL::URLWithString("other://x")));
    EXPECT_EQ(application->canOpenURLQueries(), (Log { "WeiXin://pay", "other://x" }));

    std::vector<bool> answers;
    std::function<void(bool)> const completion = [&](bool opened) { answers.push_back(opened); };
    // One open goes through message sending and one through the direct call. Both completions are
    // deferred to the loop and arrive in call order: true for the openable weixin scheme, false
    // for tel. Both URLs are recorded as opened either way.
    objc::send(application, "openURL:options:completionHandler:", NSURL::URLWithString("weixin://a"),
        foundation::NSDictionary::create(), completion);
    application->openURLOptionsCompletion(NSURL::URLWithString("tel://1"), nullptr, completion);
    EXPECT_TRUE(answers.empty()) << "completions come on the loop";
    loop.runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool> { true, false }));
    EXPECT_EQ(application->openedURLs(), (Log { "weixin://a", "tel://1" }));
}

class RotationTest : public ApplicationTest {
protected:
    // Starts each rotation test launched, with a navigation controller as the root of a visible
    // key window and the loop drained. The controller log is then cleared, so only rotation
    // messages remain.
    RotationTest()
    {
        application = launched();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        loop.runUntilIdle();
        controllerLog().clear();
    }

    Ref<UIApplication> application;
    // Members are set up in declaration order before the constructor body runs. The window takes
    // the screen's bounds as they stand then, and page must be declared before navigation, whose
    // initialiser uses it.
    Ref<UIWindow> window = objc::make<UIWindow>(UIScreen::mainScreen()->bounds());
    Ref<LoggingController> page = objc::make<LoggingController>("page");
    Ref<UINavigationController> navigation = objc::make<UINavigationController>(page);
};

TEST_F(RotationTest, ARotationTurnsTheInterfaceAndFinishesAfterTheDuration)
{
    CGSize const portrait = UIScreen::mainScreen()->bounds().size;
    // willAnimateRotation is logged at once, while the matching didRotate comes only after the 0.4
    // second duration.
    EXPECT_TRUE(application->simulateRotation(UIInterfaceOrientationLandscapeLeft, 0.4));
    EXPECT_EQ(controllerLog(), (Log { "page.willAnimateRotation:4" }));
    EXPECT_EQ(application->statusBarOrientation(), UIInterfaceOrientationLandscapeLeft);
    EXPECT_EQ(objc::send<NSInteger>(page, "interfaceOrientation"), UIInterfaceOrientationLandscapeLeft);
    // A quarter turn swaps the screen's width and height, and the screen, window and page view all
    // take the swapped size.
    CGSize const landscape { portrait.height, portrait.width };
    EXPECT_EQ(UIScreen::mainScreen()->bounds().size, landscape);
    EXPECT_EQ(window->bounds().size, landscape);
    EXPECT_EQ(page->view()->bounds().size, landscape) << "the root view and the top view follow the window";

    // At 0.39 seconds only the first entry exists. The next 0.01 reaches the 0.4 duration and
    // delivers didRotate.
    loop.advance(0.39);
    EXPECT_EQ(controllerLog().size(), 1u);
    loop.advance(0.01);
    EXPECT_EQ(controllerLog(), (Log { "page.willAnimateRotation:4", "page.didRotate:1" }));

    // Rotating to the orientation already shown is refused.
    EXPECT_FALSE(application->simulateRotation(UIInterfaceOrientationLandscapeLeft)) << "already there";
}

TEST_F(RotationTest, TheDelegatesWindowRuleAndTheLegacyQueryCanRefuse)
{
    // The delegate's per-window rule now allows only portrait, so a landscape turn is refused and
    // the status bar stays portrait.
    RecordingAppDelegate::windowOrientations = UIInterfaceOrientationMaskPortrait;
    EXPECT_FALSE(application->simulateRotation(UIInterfaceOrientationLandscapeRight));
    EXPECT_EQ(application->statusBarOrientation(), UIInterfaceOrientationPortrait);
    // The device's landscape-left is the interface's landscape-right.
    EXPECT_EQ(UIDevice::currentDevice()->orientation(), UIDeviceOrientationLandscapeLeft)
        << "the device turns even when the interface does not";

    RecordingAppDelegate::windowOrientations = UIInterfaceOrientationMaskAll;
    // With the delegate allowing every orientation, the legacy per-controller query still refuses,
    // and no controller hears of a rotation.
    application->setUsesLegacyRotationQueries(true);
    EXPECT_FALSE(application->simulateRotation(UIInterfaceOrientationLandscapeRight)) << "portrait only by default";
    EXPECT_TRUE(controllerLog().empty());
}

TEST_F(RotationTest, AMemoryWarningReachesTheDelegateAndEveryController)
{
    auto modal = objc::make<LoggingController>("modal");
    // The loop is drained so the modal presentation finishes before the log is cleared, leaving
    // only the warning's entries.
    page->presentViewControllerAnimatedCompletion(modal, false, nullptr);
    loop.runUntilIdle();
    controllerLog().clear();
    application->simulateMemoryWarning();
    // The presenting page hears the warning before the controller it presented.
    EXPECT_EQ(controllerLog(), (Log { "page.didReceiveMemoryWarning", "modal.didReceiveMemoryWarning" }));
}

}
