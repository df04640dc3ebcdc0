/*
 * Tests the view controller lifecycle against a log in which each LoggingController records
 * "name.callback". A view loads lazily on first access. "Will" appearance calls happen
 * synchronously, while the "did" calls and completion blocks wait for the next loop turn.
 * Presenting and dismissing keep the presenter links and the window's subviews consistent. A
 * second presentation is ignored, and child controllers whose views sit inside the parent's view
 * follow the parent's appearance calls.
 */
#include "platform/objc/block.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/controller_log.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace uikit;
using uikittest::controllerLog;
using uikittest::LoggingController;

namespace {

using Log = std::vector<std::string>;

class ViewControllerTest : public uikittest::UIKitFixture {
protected:
    // The log is emptied here so that entries recorded before this test cannot appear in its
    // expectations.
    ViewControllerTest() { controllerLog().clear(); }

    // A key, visible window whose root has appeared; the log starts empty.
    void showRoot()
    {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // The idle run delivers root's next-turn viewDidAppear. Clearing after it leaves only the
        // entries the test itself causes.
        loop.runUntilIdle();
        controllerLog().clear();
    }

    // The window covers the main screen. Each controller's name becomes the prefix of its log
    // entries.
    Ref<UIWindow> window = objc::make<UIWindow>(UIScreen::mainScreen()->bounds());
    Ref<LoggingController> root = objc::make<LoggingController>("root");
    Ref<LoggingController> modal = objc::make<LoggingController>("modal");
};

TEST_F(ViewControllerTest, TheViewLoadsOnFirstAccessOnly)
{
    EXPECT_FALSE(root->isViewLoaded());
    // The same question is asked through dynamic send, which must also leave the view unloaded.
    EXPECT_FALSE(objc::send<bool>(root, "isViewLoaded"));
    EXPECT_TRUE(controllerLog().empty());

    // The first access runs loadView and then viewDidLoad. The resulting view points back to its
    // controller and takes the main screen's size.
    auto view = objc::send<Ref<UIView>>(root, "view");
    EXPECT_EQ(controllerLog(), (Log { "root.loadView", "root.viewDidLoad" }));
    EXPECT_TRUE(root->isViewLoaded());
    EXPECT_EQ(view->viewController(), root);
    EXPECT_EQ(view->bounds().size, UIScreen::mainScreen()->bounds().size);

    // Later accesses return the same view and add nothing to the log.
    EXPECT_EQ(root->view(), view);
    EXPECT_EQ(controllerLog().size(), 2u);
}

TEST_F(ViewControllerTest, AWindowShowingItsRootSendsWillAppearNowAndDidAppearNextTurn)
{
    // Setting the root loads its view at once and installs it as a subview that fills the window,
    // but no appearance call happens yet.
    window->setRootViewController(root);
    EXPECT_EQ(controllerLog(), (Log { "root.loadView", "root.viewDidLoad" }));
    EXPECT_EQ(root->view()->superview(), window);
    EXPECT_EQ(root->view()->frame(), window->bounds());

    controllerLog().clear();
    window->makeKeyAndVisible();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(controllerLog(), (Log { "root.viewWillAppear" }));
    // viewDidAppear arrives only once the loop has turned.
    loop.runUntilIdle();
    EXPECT_EQ(controllerLog(), (Log { "root.viewWillAppear", "root.viewDidAppear" }));
}

TEST_F(ViewControllerTest, PresentAndDismissCallAppearanceInOrderAndCompleteOnTheLoop)
{
    showRoot();
    std::function<void()> const presented = [] { controllerLog().push_back("presented"); };
    // Synchronously, the modal loads, then root is told it will disappear, and only then is the
    // modal told it will appear. Although animated is true, the idle run alone finishes the
    // transition; the clock does not need to move.
    objc::send(root, "presentViewController:animated:completion:", Ref<UIViewController>(modal), true, presented);
    EXPECT_EQ(controllerLog(), (Log { "modal.loadView", "modal.viewDidLoad", "root.viewWillDisappear", "modal.viewWillAppear" }));
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    // The modal's view goes on top of the window's subviews rather than inside root's view.
    EXPECT_EQ(window->subviews().back(), modal->view());
    EXPECT_EQ(window->topmostViewController(), modal);

    loop.runUntilIdle();
    EXPECT_EQ(controllerLog(),
        (Log { "modal.loadView", "modal.viewDidLoad", "root.viewWillDisappear", "modal.viewWillAppear", "root.viewDidDisappear",
            "modal.viewDidAppear", "presented" }));

    controllerLog().clear();
    // Dismissal clears both presenter links and detaches the modal's view before returning. The
    // "did" calls and the completion follow on the loop, in the same order as the "will" calls.
    modal->dismissViewControllerAnimatedCompletion(true, [] { controllerLog().push_back("dismissed"); });
    EXPECT_EQ(controllerLog(), (Log { "modal.viewWillDisappear", "root.viewWillAppear" }));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(modal->presentingViewController());
    EXPECT_FALSE(modal->view()->superview());

    loop.runUntilIdle();
    EXPECT_EQ(controllerLog(),
        (Log { "modal.viewWillDisappear", "root.viewWillAppear", "modal.viewDidDisappear", "root.viewDidAppear", "dismissed" }));
}

TEST_F(ViewControllerTest, PresentingWhilePresentingDoesNothing)
{
    showRoot();
    root->presentViewControllerAnimatedCompletion(modal, false, nullptr);
    loop.runUntilIdle();
    controllerLog().clear();

    auto second = objc::make<LoggingController>("second");
    bool completed = false;
    // While modal is presented, this request changes nothing: it sets no link, calls nothing and
    // never runs its completion.
    root->presentViewControllerAnimatedCompletion(second, false, [&] { completed = true; });
    loop.runUntilIdle();
    EXPECT_FALSE(completed);
    EXPECT_FALSE(second->presentingViewController());
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_TRUE(controllerLog().empty());
}

TEST_F(ViewControllerTest, DismissingAChainTakesDownEveryControllerAboveThePresenter)
{
    showRoot();
    auto top = objc::make<LoggingController>("top");
    root->presentViewControllerAnimatedCompletion(modal, false, nullptr);
    loop.runUntilIdle();
    modal->presentViewControllerAnimatedCompletion(top, false, nullptr);
    loop.runUntilIdle();
    controllerLog().clear();

    // Dismissing from root takes down the whole chain. Only the visible top controller and root
    // get appearance calls; modal, hidden in between, logs nothing.
    root->dismissViewControllerAnimatedCompletion(false, nullptr);
    loop.runUntilIdle();
    EXPECT_EQ(controllerLog(), (Log { "top.viewWillDisappear", "root.viewWillAppear", "top.viewDidDisappear", "root.viewDidAppear" }));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(modal->presentedViewController());
    EXPECT_FALSE(top->view()->superview());
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(ViewControllerTest, DismissingWithNothingPresentedStillCompletes)
{
    bool completed = false;
    // With nothing to dismiss, the completion still runs, but on the next turn.
    root->dismissViewControllerAnimatedCompletion(false, [&] { completed = true; });
    EXPECT_FALSE(completed);
    loop.runUntilIdle();
    EXPECT_TRUE(completed);
}

TEST_F(ViewControllerTest, ChildrenWhoseViewsAreInsideGetTheParentsAppearanceCalls)
{
    auto inside = objc::make<LoggingController>("inside");
    auto outside = objc::make<LoggingController>("outside");
    // Both controllers are children, but only inside's view is placed in root's view. Outside's
    // view is loaded yet never added to it.
    root->addChildViewController(inside);
    root->addChildViewController(outside);
    root->view()->addSubview(inside->view());
    outside->loadViewIfNeeded();
    window->setRootViewController(root);
    controllerLog().clear();

    window->makeKeyAndVisible();
    loop.runUntilIdle();
    // Each parent call comes before the matching call on its child.
    EXPECT_EQ(controllerLog(),
        (Log { "root.viewWillAppear", "inside.viewWillAppear", "root.viewDidAppear", "inside.viewDidAppear" }));
    EXPECT_TRUE(inside->isOnScreen());
    EXPECT_FALSE(outside->isOnScreen());
    EXPECT_EQ(inside->parentViewController(), root);
}

}
