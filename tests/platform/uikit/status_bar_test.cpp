/*
 * Checks how view controllers set UIApplication's status bar and home-indicator state. A
 * controller's answers take effect only once it asks for an update, and only from the controller
 * that governs the key window. The fixture's show() installs a root controller in a window the
 * size of the main screen, makes it key and visible, and runs the loop until idle. Presentations
 * and updates are therefore applied before anything is checked. LoggingController's fields set
 * what a controller answers when asked.
 */
#include "platform/objc/send.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/controller_log.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

using namespace uikit;
using uikittest::LoggingController;

namespace {

class StatusBarTest : public uikittest::UIKitFixture {
protected:
    void show(Ref<UIViewController> root)
    {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        loop.runUntilIdle();
    }

    Ref<UIApplication> application = UIApplication::sharedApplication();
    Ref<UIWindow> window = objc::make<UIWindow>(UIScreen::mainScreen()->bounds());
    Ref<LoggingController> page = objc::make<LoggingController>("page");
};

TEST_F(StatusBarTest, TheBarChangesOnlyWhenTheControllerAsksForAnUpdate)
{
    show(page);
    EXPECT_FALSE(application->isStatusBarHidden());

    // Changing what the controller answers has no effect yet.
    page->statusBarHidden = true;
    page->statusBarStyle = UIStatusBarStyleLightContent;
    EXPECT_FALSE(application->isStatusBarHidden());

    objc::send(page, "setNeedsStatusBarAppearanceUpdate");
    EXPECT_TRUE(application->isStatusBarHidden());
    EXPECT_EQ(application->statusBarStyle(), UIStatusBarStyleLightContent);
    EXPECT_EQ(application->lastStatusBarAnimation(), UIStatusBarAnimationSlide);
    // A hidden bar reports an empty frame; a shown one is 20 high, as LegacyCallsSetTheBarDirectly
    // checks.
    EXPECT_EQ(application->statusBarFrame(), CGRect {});
}

TEST_F(StatusBarTest, ANavigationControllerPassesTheQuestionsToItsTop)
{
    struct Case {
        bool navigationBarHidden;
        NSInteger expectedStyle;
    };
    // Hidden state and home indicator come from the top controller either way. The style comes
    // from the top only when the navigation bar is hidden; with the bar shown it stays default.
    for (Case const c : { Case { true, UIStatusBarStyleLightContent }, Case { false, UIStatusBarStyleDefault } }) {
        SCOPED_TRACE(c.navigationBarHidden);
        auto top = objc::make<LoggingController>("top");
        auto navigation = objc::make<UINavigationController>(top);
        navigation->setNavigationBarHidden(c.navigationBarHidden);
        // Each case replaces the window's root with a new navigation controller.
        show(navigation);

        top->statusBarHidden = true;
        top->statusBarStyle = UIStatusBarStyleLightContent;
        top->homeIndicatorHidden = true;
        top->setNeedsStatusBarAppearanceUpdate();
        top->setNeedsUpdateOfHomeIndicatorAutoHidden();
        EXPECT_TRUE(application->isStatusBarHidden());
        EXPECT_EQ(application->statusBarStyle(), c.expectedStyle);
        EXPECT_TRUE(application->isHomeIndicatorAutoHidden());
    }
}

TEST_F(StatusBarTest, APresentedControllerGovernsWhileItIsUp)
{
    show(page);
    auto modal = objc::make<LoggingController>("modal");
    modal->statusBarHidden = true;
    // While the modal is up its hidden bar wins over page's. After dismissal, page's shown bar
    // returns.
    page->presentViewControllerAnimatedCompletion(modal, false, nullptr);
    loop.runUntilIdle();
    EXPECT_TRUE(application->isStatusBarHidden());

    modal->dismissViewControllerAnimatedCompletion(false, nullptr);
    loop.runUntilIdle();
    EXPECT_FALSE(application->isStatusBarHidden());
}

TEST_F(StatusBarTest, AControllerOutsideTheKeyWindowChangesNothing)
{
    auto loose = objc::make<LoggingController>("loose");
    loose->statusBarHidden = true;
    // This controller is in no window, so its request leaves the bar unchanged.
    loose->setNeedsStatusBarAppearanceUpdate();
    EXPECT_FALSE(application->isStatusBarHidden());
}

TEST_F(StatusBarTest, LegacyCallsSetTheBarDirectly)
{
    // Legacy selectors are sent by name. The animation is cast to NSInteger to match the
    // selector's argument type.
    objc::send(application, "setStatusBarHidden:withAnimation:", true, static_cast<NSInteger>(UIStatusBarAnimationFade));
    EXPECT_TRUE(objc::send<bool>(application, "isStatusBarHidden"));
    EXPECT_EQ(application->lastStatusBarAnimation(), UIStatusBarAnimationFade);

    objc::send(application, "setStatusBarHidden:", false);
    EXPECT_EQ(application->statusBarFrame().size.height, 20);
    objc::send(application, "setStatusBarStyle:", static_cast<NSInteger>(UIStatusBarStyleDarkContent));
    EXPECT_EQ(objc::send<NSInteger>(application, "statusBarStyle"), UIStatusBarStyleDarkContent);
}

}
