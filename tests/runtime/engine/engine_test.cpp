/*
 * Runs the TMBCore engine on the runtime fixture. The tests cover starting the first app, settings
 * read from its manifest, narrowing of orientation masks, delegate callbacks, screen lock, the
 * item store and hosting in the shell's views. RTCoreDelegate is a runtime class whose selectors
 * are registered through a ClassBuilder; the engine only sees the methods registered there.
 * restartWithDelegate destroys the running engine and starts it again with that delegate, so tests
 * call startApp first. The Runners tests check that background blocks run one at a time and in
 * order, and when main-thread blocks run relative to the call.
 */
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include "platform/foundation/ns_string.h"
#include "platform/uikit/ui_window.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/web/tmb_web_engine.h"

#include <atomic>
#include <numeric>
#include <mutex>
#include <thread>

namespace {

using foundation::Value;

// Answers some delegate methods and records what the engine tells it.
class RTCoreDelegate : public NSObject {
    OBJC_CLASS(RTCoreDelegate, NSObject)
public:
    // Only the selectors registered here answer; the engine treats any other delegate method as
    // missing.
    static void defineMethods(objc::ClassBuilder<RTCoreDelegate>& b)
    {
        b.method("wantsFullScreen:", &RTCoreDelegate::wantsFullScreen);
        b.method("getStatusBarStyle", &RTCoreDelegate::getStatusBarStyle);
        b.method("setHomeIndicatorAutoHidden:", &RTCoreDelegate::setHomeIndicatorAutoHidden);
        // The wrong type on purpose: the engine must fall back to its default.
        b.method("getStatusBarHidden", &RTCoreDelegate::getStatusBarStyle);
    }
    // Appends to calls in the order the engine sends them, so tests can compare the whole
    // sequence.
    void wantsFullScreen(bool fullScreen) { calls.push_back(fullScreen ? "fullScreen:YES" : "fullScreen:NO"); }
    // The engine reports 3 once this delegate is installed, as against 0 without one.
    long getStatusBarStyle() { return 3; }
    void setHomeIndicatorAutoHidden(bool hidden) { calls.push_back(hidden ? "homeIndicator:hidden" : "homeIndicator:shown"); }

    std::vector<std::string> calls;
};

OBJC_DEFINE_CLASS(RTCoreDelegate)

class Engine : public RuntimeFixture {
protected:
    // Restarts the engine on the test app with a delegate.
    Ref<RTCoreDelegate> restartWithDelegate()
    {
        // The engine is destroyed first because initialising it while it already runs is refused,
        // as the next test shows.
        auto delegate = objc::make<RTCoreDelegate>();
        TMBCore::destoryEngine();
        EXPECT_TRUE(TMBCore::initEngineWihtOptions(nullptr, 0, delegate));
        return delegate;
    }
};

TEST_F(Engine, StartOpensTheFirstAppsLaunchPage)
{
    startApp("var started = 'yes';");
    auto engine = TMBCore::Instance();

    // A second initialisation while the engine is running is refused.
    EXPECT_FALSE(TMBCore::initEngineWihtOptions(nullptr, 0, nullptr));
    EXPECT_EQ(engine->appManager()->activeApp(), app->app());
    auto frame = app->mainFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind(), TMBCoreAppFrameKindLaunch);
    EXPECT_TRUE(frame->isLoaded());
    EXPECT_EQ(pageValue("started"), Value("yes"));
    // The launch page is the app folder's www/index.js, given as a file URL.
    EXPECT_EQ(frame->webEngine()->pageurl(), "file://" + (app->appFolder() / "www" / "index.js").string());
}

TEST_F(Engine, SettingsComeFromTheFirstAppsManifest)
{
    runtime::testing::TestApp::Options options;
    options.settings = Value::dictionary({ { "statusBarStyle", 1 }, { "fullScreen", true }, { "orientations", 30 },
        { "syncDebug", true } });
    startApp("", options);
    auto settings = TMBCore::Instance()->settings();

    EXPECT_EQ(settings->statusBarStyle(), 1);
    EXPECT_TRUE(settings->syncDebug());
    EXPECT_TRUE(TMBCore::isFullScreen());
    EXPECT_TRUE(settings->supportsOrientation(uikit::UIInterfaceOrientationLandscapeRight));
    // A temporary mask narrows what the settings allow, and 0 clears it again.
    settings->setTempOrientation(uikit::UIInterfaceOrientationMaskPortrait);
    EXPECT_FALSE(settings->supportsOrientation(uikit::UIInterfaceOrientationLandscapeRight));
    EXPECT_TRUE(settings->supportsOrientation(uikit::UIInterfaceOrientationPortrait));
    settings->setTempOrientation(0);
    EXPECT_TRUE(settings->supportsOrientation(uikit::UIInterfaceOrientationLandscapeRight));
}

// What the shell's rotation rules answer while a player is in full screen: the configuration
// narrowed to the player's mask, never an orientation the configuration refuses.
TEST_F(Engine, ATemporaryMaskNarrowsTheConfiguredOrientations)
{
    using namespace uikit;
    struct Case {
        unsigned long configured;
        unsigned long temporary;
        unsigned long answered;
    } const cases[] = {
        { UIInterfaceOrientationMaskAllButUpsideDown, 0, UIInterfaceOrientationMaskAllButUpsideDown },
        { UIInterfaceOrientationMaskAllButUpsideDown, UIInterfaceOrientationMaskLandscapeLeft, UIInterfaceOrientationMaskLandscapeLeft },
        { UIInterfaceOrientationMaskLandscape, UIInterfaceOrientationMaskLandscapeRight | UIInterfaceOrientationMaskPortrait,
            UIInterfaceOrientationMaskLandscapeRight },
        // A portrait-only app: the player turns its own view, the interface stays.
        { UIInterfaceOrientationMaskPortrait, UIInterfaceOrientationMaskLandscapeLeft, UIInterfaceOrientationMaskPortrait },
        { UIInterfaceOrientationMaskPortrait, UIInterfaceOrientationMaskLandscapeRight, UIInterfaceOrientationMaskPortrait },
    };
    // The answer is the configured mask intersected with the temporary one. Landscape with
    // LandscapeRight|Portrait leaves LandscapeRight. When the intersection is empty, as for
    // portrait-only with a landscape mask, the configured mask stands. A temporary mask of 0
    // leaves the configuration as it is.
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.configured << " narrowed to " << c.temporary);
        auto settings = TMBCoreSettings::create(Value::dictionary({ { "orientations", static_cast<std::int64_t>(c.configured) } }));
        settings->setTempOrientation(c.temporary);
        EXPECT_EQ(settings->supportedInterfaceOrientations(), c.answered);
        // Each single orientation from Portrait to LandscapeLeft must agree with the answered
        // mask.
        for (long orientation = UIInterfaceOrientationPortrait; orientation <= UIInterfaceOrientationLandscapeLeft; ++orientation)
            EXPECT_EQ(settings->supportsOrientation(orientation), maskAllows(c.answered, orientation)) << orientation;
    }
}

TEST_F(Engine, DelegateHearsFullScreenChangesOnlyWhenTheyChange)
{
    startApp("");
    auto delegate = restartWithDelegate();

    // The second true is a repeat, so the delegate hears only one fullScreen:YES.
    TMBCore::setFullScreen(true);
    TMBCore::setFullScreen(true);
    // The full-screen state can also be read through the class selector.
    EXPECT_TRUE(objc::sendClass<bool>("TMBCore", "isFullScreen"));
    TMBCore::setFullScreen(false);
    TMBCore::Instance()->setHomeIndicatorAutoHidden(true);

    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "fullScreen:YES", "fullScreen:NO", "homeIndicator:hidden" }));
}

// getStatusBarHidden is registered with a method that returns long, so the engine keeps its
// default of false and takes only the correctly typed style.
TEST_F(Engine, DelegateAnswersWinAndMissingOrMistypedOnesFallBack)
{
    startApp("");
    EXPECT_EQ(TMBCore::Instance()->statusBarStyle(), 0);
    EXPECT_FALSE(TMBCore::Instance()->statusBarHidden());

    auto delegate = restartWithDelegate();

    EXPECT_EQ(TMBCore::Instance()->statusBarStyle(), 3);
    EXPECT_FALSE(TMBCore::Instance()->statusBarHidden());
}

TEST_F(Engine, ScreenLockIsSetByClassMethodsAndReadOnTheInstance)
{
    startApp("");
    auto engine = TMBCore::Instance();

    // The lock is set through class selectors and read through the instance selector, so both must
    // share one state.
    objc::sendClass("TMBCore", "lockScreen");
    EXPECT_TRUE(objc::send<bool>(engine, "lockScreen"));
    objc::sendClass("TMBCore", "unlockScreen");
    EXPECT_FALSE(objc::send<bool>(engine, "lockScreen"));
}

TEST_F(Engine, ItemStoreKeepsObjectsByKey)
{
    startApp("");
    auto engine = TMBCore::Instance();
    auto item = foundation::NSString::create("kept");

    engine->setItem(item, "k");
    EXPECT_EQ(engine->getItemForKey("k"), item);
    // Setting nullptr under a key removes the object stored there.
    engine->setItem(nullptr, "k");
    EXPECT_FALSE(engine->getItemForKey("k"));
}

TEST_F(Engine, TheShellsViewsHostTheAppWindowAndPresentations)
{
    // The script makes the app's main frame call the rec plugin through the bridge, so
    // existingPlugin("rec") finds it later.
    startApp("vexa.bridge.exec('rec', 'remember', []);");
    auto engine = TMBCore::Instance();
    auto window = objc::make<uikit::UIWindow>(CGRect { { 0, 0 }, { 320, 640 } });
    window->setSafeAreaInsets({ 44, 0, 34, 0 });
    auto root = objc::make<uikit::UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();

    // Once it has a container view, the engine moves the app's window into it and reads the
    // safe-area insets from the window.
    engine->setContainerView(root->view());
    engine->setPersentViewController(root);
    EXPECT_EQ(app->app()->appWindow()->superview(), root->view());
    EXPECT_EQ(engine->windowSafeAreaInsets(), (UIEdgeInsets { 44, 0, 34, 0 }));

    auto presented = objc::make<uikit::UIViewController>();
    bool completed = false;
    auto plugin = objc::ref_cast<TGPlugin>(app->mainFrame()->pluginHost().existingPlugin("rec"));
    ASSERT_TRUE(plugin);
    plugin->presentViewController(presented, false, [&] { completed = true; });
    // The presentation finishes on the loop, so the loop runs until idle before the result and the
    // completion flag are checked.
    loop.runUntilIdle();

    EXPECT_EQ(root->presentedViewController(), presented);
    EXPECT_TRUE(completed);
}

using Runners = RuntimeFixture;

TEST_F(Runners, BackgroundRunnerRunsBlocksOneAtATimeInOrderOffTheMainThread)
{
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<bool> onMain { false };
    // Counts blocks running at once; any block that enters while another is inside marks an
    // overlap.
    std::atomic<int> inside { 0 };
    std::atomic<bool> overlapped { false };
    for (int i = 0; i < 20; ++i) {
        // i is captured by value because the loop variable changes before the blocks run.
        TMBCore::runInBackgroud([&, i] {
            if (inside.fetch_add(1) != 0)
                overlapped = true;
            if (loop.isMainThread())
                onMain = true;
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            inside.fetch_sub(1);
            TMBCore::runInMainThread([] { });
        });
    }
    runUntil([&] {
        std::lock_guard lock(mutex);
        return order.size() == 20;
    });
    // The blocks capture locals by reference, so no background work may still be running when the
    // test returns.
    dispatch::drainGlobalQueues();

    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(onMain);
    EXPECT_FALSE(overlapped);
}

TEST_F(Runners, SyncRunInMainThreadIsInlineOnTheMainThreadAndWaitsElsewhere)
{
    bool ran = false;
    // On the main thread the block runs inline, so ran is set before the call returns and no loop
    // turn is needed.
    TMBCore::syncRunInMainThread([&] { ran = loop.isMainThread(); });
    EXPECT_TRUE(ran);

    std::atomic<bool> ranOnMain { false };
    std::atomic<bool> returned { false };
    TMBCore::runInBackgroudConcurrent([&] {
        // From a background thread the call waits until the main thread has run the block, so
        // ranOnMain is already set when returned is read.
        TMBCore::syncRunInMainThread([&] { ranOnMain = loop.isMainThread(); });
        returned = ranOnMain.load();
        TMBCore::runInMainThread([] { });
    });
    runUntil([&] { return returned.load(); });
    EXPECT_TRUE(ranOnMain);
}

TEST_F(Runners, RunInMainThreadNeverRunsInsideTheCall)
{
    bool ran = false;
    // Even when called on the main thread, the block is only queued; it runs on a later loop turn.
    TMBCore::runInMainThread([&] { ran = true; });
    EXPECT_FALSE(ran);
    loop.runUntilIdle();
    EXPECT_TRUE(ran);
}

}
