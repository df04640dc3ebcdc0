/*
 * Tests the navigation controller's stack, both through its C++ methods and through objc::send by
 * selector name. The checks cover how pushes and pops move views, fire appearance callbacks,
 * choose the visible controller and pass rotation queries along. The fixture shares three logging
 * controllers and a navigation controller rooted at a. show() puts it in a window, runs the loop
 * to idle and clears the shared controllerLog, so each test sees only its own calls. The last test
 * swaps UINavigationController methods at run time through a scoped helper that puts the previous
 * implementation back.
 */
#include "platform/foundation/ns_array.h"
#include "platform/objc/class.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/controller_log.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

using namespace uikit;
using uikittest::controllerLog;
using uikittest::LoggingController;

namespace {

using Log = std::vector<std::string>;
using Stack = std::vector<Ref<UIViewController>>;

class NavigationControllerTest : public uikittest::UIKitFixture {
protected:
    // controllerLog() is not owned by the fixture, so each test empties it before starting.
    NavigationControllerTest() { controllerLog().clear(); }

    void show()
    {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // Running to idle lets a's first appearance callbacks finish before the log is cleared.
        loop.runUntilIdle();
        controllerLog().clear();
    }

    Ref<LoggingController> a = objc::make<LoggingController>("a");
    Ref<LoggingController> b = objc::make<LoggingController>("b");
    Ref<LoggingController> c = objc::make<LoggingController>("c");
    // Members initialise in declaration order, so a exists before navigation takes it as its root.
    Ref<UINavigationController> navigation = objc::make<UINavigationController>(a);
    Ref<UIWindow> window = objc::make<UIWindow>(UIScreen::mainScreen()->bounds());
};

TEST_F(NavigationControllerTest, PushAndPopKeepTheStack)
{
    navigation->pushViewControllerAnimated(b, false);
    // Pushes through the selector path with animated true; the stack already reads a, b, c when
    // the next line checks it.
    objc::send(navigation, "pushViewController:animated:", Ref<UIViewController>(c), true);
    EXPECT_EQ(navigation->viewControllers(), (Stack { a, b, c }));
    EXPECT_EQ(navigation->topViewController(), c);
    EXPECT_EQ(c->navigationController(), navigation);

    // b is already in the stack, so this push is ignored and the count stays 3.
    navigation->pushViewControllerAnimated(b, false);
    EXPECT_EQ(navigation->viewControllers().size(), 3u) << "a controller already in the stack is refused";

    EXPECT_EQ(objc::send<Ref<UIViewController>>(navigation, "popViewControllerAnimated:", false), c);
    EXPECT_FALSE(c->parentViewController());
    navigation->pushViewControllerAnimated(c, false);

    // popToRoot returns the popped controllers from the bottom up: b, then c.
    auto popped = objc::send<Ref<foundation::NSArray>>(navigation, "popToRootViewControllerAnimated:", false);
    ASSERT_EQ(popped->count(), 2u);
    EXPECT_EQ(popped->objectAtIndex(0).get(), b.get());
    EXPECT_EQ(popped->objectAtIndex(1).get(), c.get());
    EXPECT_EQ(navigation->viewControllers(), (Stack { a }));
    EXPECT_FALSE(navigation->popViewControllerAnimated(false)) << "the root stays";
    EXPECT_TRUE(navigation->popToRootViewControllerAnimated(false).empty());
}

TEST_F(NavigationControllerTest, SetViewControllersReplacesTheStackInOrder)
{
    navigation->pushViewControllerAnimated(b, false);
    // The stack is replaced in the order given, so c becomes the root; b is left out and loses its
    // parent.
    objc::send(navigation, "setViewControllers:animated:", foundation::NSArray::create({ c, a }), false);
    EXPECT_EQ(navigation->viewControllers(), (Stack { c, a }));
    EXPECT_FALSE(b->parentViewController());
    // Popping to c removes a and returns it. Popping to b returns nothing, because b is no longer
    // in the stack.
    EXPECT_EQ(navigation->popToViewControllerAnimated(c, false), (Stack { a }));
    EXPECT_TRUE(navigation->popToViewControllerAnimated(b, false).empty());
}

TEST_F(NavigationControllerTest, OnlyTheTopViewIsShownAndAppearanceFollowsPushAndPop)
{
    show();
    // Only the top controller's view sits in the container, and the bar comes after it in the
    // subviews, so it draws above the content.
    EXPECT_EQ(navigation->view()->subviews(), (std::vector<Ref<UIView>> { a->view(), navigation->navigationBar() }));
    EXPECT_TRUE(a->isOnScreen());

    navigation->pushViewControllerAnimated(b, true);
    // The view swap happens when the push is made even though it is animated; the callbacks finish
    // only after the loop runs.
    EXPECT_EQ(navigation->view()->subviews(), (std::vector<Ref<UIView>> { b->view(), navigation->navigationBar() }));
    loop.runUntilIdle();
    // b loads first. Then both will-callbacks run, then both did-callbacks, and in each pair the
    // outgoing controller comes before the incoming one.
    EXPECT_EQ(controllerLog(), (Log { "b.loadView", "b.viewDidLoad", "a.viewWillDisappear", "b.viewWillAppear",
                                  "a.viewDidDisappear", "b.viewDidAppear" }));

    controllerLog().clear();
    navigation->popViewControllerAnimated(true);
    loop.runUntilIdle();
    EXPECT_EQ(controllerLog(), (Log { "b.viewWillDisappear", "a.viewWillAppear", "b.viewDidDisappear", "a.viewDidAppear" }));
    EXPECT_EQ(navigation->view()->subviews(), (std::vector<Ref<UIView>> { a->view(), navigation->navigationBar() }));
}

TEST_F(NavigationControllerTest, VisibleControllerIsWhatIsPresentedOverIt)
{
    show();
    EXPECT_EQ(navigation->visibleViewController(), a);
    // a is a child, so its presentation goes through its container; visibleViewController then
    // reports the presented b instead of the top of the stack.
    a->presentViewControllerAnimatedCompletion(b, false, nullptr);
    EXPECT_EQ(b->presentingViewController(), navigation) << "a child presents through its container";
    EXPECT_EQ(objc::send<Ref<UIViewController>>(navigation, "visibleViewController"), b);
}

TEST_F(NavigationControllerTest, NavigationBarHiddenFlag)
{
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    objc::send(navigation, "setNavigationBarHidden:animated:", true, false);
    EXPECT_TRUE(objc::send<bool>(navigation, "isNavigationBarHidden"));
}

TEST_F(NavigationControllerTest, RotationFollowsTheTopControllerThroughDynamicSend)
{
    show();
    auto application = UIApplication::sharedApplication();
    // First case: a's mask allows portrait only, so a landscape rotation is refused.
    a->orientations = UIInterfaceOrientationMaskPortrait;
    EXPECT_FALSE(application->simulateRotation(UIInterfaceOrientationLandscapeLeft));

    a->orientations = UIInterfaceOrientationMaskAll;
    // Second case: every orientation is allowed but autorotation is off, so the rotation is still
    // refused. The third case accepts it and logs one call on a.
    a->autorotates = false;
    EXPECT_FALSE(application->simulateRotation(UIInterfaceOrientationLandscapeLeft));

    a->autorotates = true;
    EXPECT_TRUE(application->simulateRotation(UIInterfaceOrientationLandscapeLeft));
    EXPECT_EQ(controllerLog(), (Log { "a.willAnimateRotation:4" })) << "the container passes rotation to its top";
}

// Counts the calls into the replacement functions, so a test can tell which query actually ran.
int replacedQueries = 0;

// Stands in for shouldAutorotate: it refuses every time and counts the call.
bool lockedShouldAutorotate(NSObject*, objc::Sel)
{
    ++replacedQueries;
    return false;
}

// Stands in for supportedInterfaceOrientations: it allows portrait only and counts the call.
unsigned long portraitOnly(NSObject*, objc::Sel)
{
    ++replacedQueries;
    return UIInterfaceOrientationMaskPortrait;
}

// Puts a category's methods on UINavigationController for one test, then takes them off.
class ReplacedMethods {
public:
    // replaceMethod returns the implementation it displaced, and m_previous keeps it so it can be
    // put back.
    ReplacedMethods(char const* sel, char const* types, objc::IMP imp)
        : m_sel(sel)
        , m_types(types)
        , m_previous(UINavigationController::staticClass()->replaceMethod(m_sel, types, imp))
    {
    }
    // Restores on destruction, so later tests see the original methods even when an expectation
    // inside the scope fails.
    ~ReplacedMethods() { UINavigationController::staticClass()->replaceMethod(m_sel, m_types, m_previous); }

private:
    objc::Sel m_sel;
    char const* m_types;
    objc::IMP m_previous;
};

TEST_F(NavigationControllerTest, RotationQueriesReachMethodsReplacedAtRunTime)
{
    show();
    auto application = UIApplication::sharedApplication();
    replacedQueries = 0;
    {
        // "B@:" describes a bool result taking self and a selector; the cast matches the C
        // function to objc::IMP.
        ReplacedMethods lock("shouldAutorotate", "B@:", reinterpret_cast<objc::IMP>(&lockedShouldAutorotate));
        EXPECT_FALSE(application->simulateRotation(UIInterfaceOrientationLandscapeRight));
        // A count of 1 shows the rotation queried the replaced shouldAutorotate once and stopped
        // on its refusal.
        EXPECT_EQ(replacedQueries, 1);
    }
    {
        ReplacedMethods portrait("supportedInterfaceOrientations", "Q@:", reinterpret_cast<objc::IMP>(&portraitOnly));
        // shouldAutorotate is restored by now, so only the orientation mask is replaced; the count
        // reaching 2 shows that it ran once and refused landscape right.
        EXPECT_FALSE(application->simulateRotation(UIInterfaceOrientationLandscapeRight));
        EXPECT_EQ(replacedQueries, 2);
    }
    // With both methods restored, the rotation succeeds without touching the counter.
    EXPECT_TRUE(application->simulateRotation(UIInterfaceOrientationLandscapeRight));
    EXPECT_EQ(replacedQueries, 2);
    EXPECT_EQ(application->statusBarOrientation(), UIInterfaceOrientationLandscapeRight);
}

}
