/*
 * Tests how the shell answers orientation queries from the navigation controller, the window rule
 * and the root controller, and how the engine's rotation lock blocks turns. A class method,
 * qn_findCurrentShowingViewController, is added to UIViewController once per process. It answers
 * whatever showingController holds, and TearDown clears it. Orientations come from the app's
 * "orientations" setting, written as kConfigured. rotate() reports whether the simulated
 * application accepted a turn.
 */
#include "platform/objc/class.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_navigation_controller.h"
#include "runtime/engine/tmb_core.h"
#include "tests/app/support/app_fixture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

using namespace uikit;
using apptest::EngineTap;
using foundation::Value;

namespace {

// Portrait plus landscape, written as the app's orientations setting; it leaves out upside-down.
constexpr NSUInteger kConfigured = UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskLandscape;

// The mask is stored as an integer under "orientations" in the app's settings.
Value configuredOrientations() { return Value::dictionary({ { "orientations", static_cast<std::int64_t>(kConfigured) } }); }

// Stands for the runtime's category that finds the page controller in front; it answers nil
// (the platform without the category) unless a test names a controller.
Ref<UIViewController>& showingController()
{
    static Ref<UIViewController> controller;
    return controller;
}

// Copies the Ref and leaks it, so the returned pointer carries its own reference; it is null when
// no controller is named.
NSObject* findCurrentShowingViewController(NSObject*, objc::Sel) { return Ref(showingController()).leakRef(); }

void installShowingControllerCategory()
{
    static std::once_flag installed;
    // Added only once, however many fixtures are built, because the class is shared. "@@:" means
    // the method returns an object and takes self and a selector.
    std::call_once(installed, [] {
        UIViewController::staticClass()->addClassMethod("qn_findCurrentShowingViewController", "@@:",
            reinterpret_cast<objc::IMP>(&findCurrentShowingViewController));
    });
}

// A page controller of the engine's: asks for landscape only.
class LandscapePage : public UIViewController {
public:
    NSUInteger supportedInterfaceOrientations() const override { return UIInterfaceOrientationMaskLandscape; }
};

class ShellOrientation : public apptest::AppFixture {
protected:
    ShellOrientation() { installShowingControllerCategory(); }

    void TearDown() override
    {
        // Cleared so a controller named by one test cannot answer in the next.
        showingController() = nullptr;
        AppFixture::TearDown();
    }

    NSUInteger navigationOrientations() const
    {
        // Asked by message send, as the system asks the window's root controller.
        return objc::send<NSUInteger>(delegate()->rootViewController(), "supportedInterfaceOrientations");
    }
    bool navigationRotates() const { return objc::send<bool>(delegate()->rootViewController(), "shouldAutorotate"); }
};

TEST_F(ShellOrientation, TheNavigationControllerAllowsPortraitOnlyWithAForeignControllerOnTop)
{
    writeApp(configuredOrientations());
    launch();
    EXPECT_EQ(navigationOrientations(), kConfigured);

    // With a controller other than the root on top, the navigation narrows to portrait and refuses
    // a turn to landscape.
    delegate()->rootViewController()->pushViewControllerAnimated(objc::make<LandscapePage>(), false);
    loop.runUntilIdle();
    EXPECT_EQ(navigationOrientations(), UIInterfaceOrientationMaskPortrait);
    EXPECT_FALSE(rotate(UIInterfaceOrientationLandscapeLeft));

    delegate()->rootViewController()->popViewControllerAnimated(false);
    loop.runUntilIdle();
    // After the pop the root is on top again, so the configured landscape turn is accepted.
    EXPECT_TRUE(rotate(UIInterfaceOrientationLandscapeLeft));
}

TEST_F(ShellOrientation, NothingRotatesWhileTheEnginesRotationLockIsOn)
{
    writeApp(configuredOrientations());
    launch();

    // The lock is static on the engine; while on, neither the navigation nor a turn rotates, and
    // no event reaches the engine.
    TMBCore::lockScreen();
    EXPECT_FALSE(navigationRotates());
    EXPECT_FALSE(rotate(UIInterfaceOrientationLandscapeRight));
    EXPECT_TRUE(EngineTap::events().empty());

    TMBCore::unlockScreen();
    EXPECT_TRUE(navigationRotates());
    EXPECT_TRUE(rotate(UIInterfaceOrientationLandscapeRight));
    // Once unlocked, the turn succeeds and sends one rotation event, code 11.
    EXPECT_EQ(EngineTap::codes(), std::vector<int> { 11 });
}

TEST_F(ShellOrientation, TheWindowTakesTheShowingControllersOrientationsElseTheSettings)
{
    writeApp(configuredOrientations());
    launch();
    auto window = delegate()->window();
    EXPECT_EQ(application->supportedInterfaceOrientationsForWindow(window), kConfigured);

    showingController() = objc::make<LandscapePage>();
    // A showing controller that asks for landscape only overrides the configured mask for the
    // window.
    EXPECT_EQ(application->supportedInterfaceOrientationsForWindow(window), UIInterfaceOrientationMaskLandscape);
    // Without a window the rule does not ask for the showing controller.
    EXPECT_EQ(delegate()->supportedInterfaceOrientationsForWindow(application, nullptr), kConfigured);
}

TEST_F(ShellOrientation, TheRootControllerAnswersTheSettings)
{
    writeApp(configuredOrientations());
    launch();
    EXPECT_TRUE(root()->shouldAutorotate());
    // The root answers the configured mask, so landscape left is allowed and upside-down, outside
    // the mask, is refused.
    EXPECT_EQ(root()->supportedInterfaceOrientations(), kConfigured);
    EXPECT_TRUE(root()->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
    EXPECT_FALSE(root()->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationPortraitUpsideDown));
}

TEST_F(ShellOrientation, WithoutAnEngineTheOlderQueryAllowsPortraitOnly)
{
    launch();
    // With the engine destroyed, the older query allows portrait only, yet the navigation still
    // answers that it rotates.
    TMBCore::destoryEngine();
    EXPECT_TRUE(root()->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationPortrait));
    EXPECT_FALSE(root()->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
    EXPECT_TRUE(navigationRotates());
}

}
