/*
 * Tests the shell's launch path. The delegate builds a key window and a navigation controller
 * holding the root controller, then hands the root view to the engine. The engine app is created
 * during launch but starts only on the next loop turn, after the window is visible. Further tests
 * cover passing the launch options, a second launch finding an engine already there, the entry
 * point keeping argc and argv, and termination destroying the engine without sending an event.
 */
#include "app/app_main.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/kavo_arguments.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "tests/app/support/app_fixture.h"

#include <gtest/gtest.h>

using namespace uikit;

namespace {

class ShellLaunch : public apptest::AppFixture { };

TEST_F(ShellLaunch, StartsTheEngineOnTheNextTurnWithTheWindowVisible)
{
    writeApp();
    bool launchReturned = false;
    bool windowShownAtStart = false;
    // Runs when the engine starts; it records whether launch had already returned and the key
    // window was visible at that moment.
    apptest::EngineTap::setOnStart([&] {
        auto window = UIApplication::sharedApplication()->keyWindow();
        windowShownAtStart = launchReturned && window && !window->isHidden();
    });

    // The app exists as soon as launch returns but is not started until the loop turns.
    application = UIApplicationLaunch(nullptr, "AppDelegate");
    launchReturned = true;
    auto app = TMBCore::Instance()->appManager()->getFirstApp();
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->isStarted());

    loop.runUntilIdle();
    EXPECT_TRUE(app->isStarted());
    EXPECT_TRUE(windowShownAtStart);
    // The engine's window went into the container it was given.
    EXPECT_EQ(app->appWindow()->superview(), root()->view());
}

TEST_F(ShellLaunch, BuildsWindowNavigationAndRootControllerAndHandsTheViewToTheEngine)
{
    writeApp();
    bool hudPostedAfterWindowShown = false;
    // Records whether the debug HUD notification is posted with no object only after the key
    // window is shown.
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, kDebugHudNotification, nullptr,
        [&](foundation::NSNotification const& n) {
            auto window = UIApplication::sharedApplication()->keyWindow();
            hudPostedAfterWindowShown = !n.object && window && !window->isHidden();
        });
    launch();
    // Removed before the locals the handler captures by reference go out of scope.
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);

    auto window = delegate()->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window, application->keyWindow());
    EXPECT_EQ(window->frame(), UIScreen::mainScreen()->bounds());
    auto navigation = delegate()->rootViewController();
    EXPECT_EQ(window->rootViewController(), navigation);
    EXPECT_EQ(navigation->topViewController(), root());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(hudPostedAfterWindowShown);

    EXPECT_TRUE(root()->showLoadingView());
    EXPECT_TRUE(root()->view()->backgroundColor()->isEqual(UIColor::whiteColor().get()));
    auto engine = TMBCore::Instance();
    EXPECT_EQ(engine->containerView(), root()->view());
    EXPECT_EQ(engine->persentViewController(), root());
    EXPECT_TRUE(engine->isLoadingPageShown());
    EXPECT_EQ(engine->delegate(), delegate());
    // Run mode 0 is what a plain shell launch sets.
    EXPECT_EQ(engine->runMode(), 0);
}

TEST_F(ShellLaunch, AnswersTheEngineInitialisationAndPassesTheLaunchOptions)
{
    writeApp();
    auto options = foundation::NSDictionary::create({ { "source", foundation::NSString::create("test") } });
    // A fresh shared application with a delegate set by hand, so simulateLaunch passes these
    // options through it.
    resetSharedApplication();
    auto first = UIApplication::sharedApplication();
    first->setDelegate(objc::make<AppDelegate>());
    EXPECT_TRUE(first->simulateLaunch(options));
    EXPECT_EQ(TMBCore::Instance()->launchOptions(), options);

    // A second launch finds an engine already there: it answers NO but still builds its window.
    auto second = objc::make<AppDelegate>();
    EXPECT_FALSE(second->didFinishLaunching(first, nullptr));
    EXPECT_TRUE(second->window());
    EXPECT_TRUE(second->h5ViewContoller());
    EXPECT_EQ(TMBCore::Instance()->launchOptions(), options);
    // Kept so the fixture's TearDown terminates this application.
    application = first;
}

TEST_F(ShellLaunch, EntryPointKeepsTheArgumentsAndRunsTheDelegateClass)
{
    writeApp();
    char program[] = "vexa-shell";
    char folder[] = "app";
    char* argv[] = { program, folder, nullptr };
    // Queued ahead of everything the launch queues, so the loop ends before the engine starts.
    loop.post([this] { loop.quit(7); });

    // appMain returns the loop's quit code, 7, posted above.
    EXPECT_EQ(app::appMain(2, argv), 7);
    // The entry point keeps the count and the very argv pointer it was given.
    EXPECT_EQ(_kavoArgc, 2);
    EXPECT_EQ(_kavoArgv, argv);
    application = UIApplication::sharedApplication();
    EXPECT_EQ(application->delegate()->className(), "AppDelegate");
}

TEST_F(ShellLaunch, TerminationDestroysTheEngineAndSendsNoEvent)
{
    launch();
    // Termination destroys the engine, so no instance remains and the tap sees no event.
    application->simulateTermination();
    EXPECT_FALSE(TMBCore::Instance());
    EXPECT_TRUE(apptest::EngineTap::events().empty());
}

}
