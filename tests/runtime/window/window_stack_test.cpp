/*
 * Tests TMBAppWindowStack: the order of frames, animations timed on the loop's clock, closing
 * frames with their plugin hooks, lookups by name and id, groups, and page reloads. The fixture
 * starts the app with a main page that calls the 'rec' plugin, so that plugin's hooks are recorded
 * in hookLog. track turns an end callback into an optional that stays empty until the callback
 * runs. A second fixture installs a page-engine factory whose engines can be marked gone, to check
 * that recoveryCrashWebview reloads only those frames.
 */
#include "platform/foundation/notification_center.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_nview.h"
#include "runtime/window/tmb_webview_group.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Hook = RTRecordingPlugin::HookCall;

// A page running this makes the frame create its 'rec' plugin, which then receives the frame
// hooks.
constexpr char kUsesPlugin[] = "vexa.bridge.exec('rec', 'remember', []);";

class WindowStack : public RuntimeFixture {
protected:
    void SetUp() override
    {
        startApp(kUsesPlugin);
        stack = app->app()->appWindow();
        main = app->mainFrame();
    }

    void TearDown() override
    {
        stack = nullptr;
        main = nullptr;
        RuntimeFixture::TearDown();
    }

    static std::vector<std::string> ids(std::vector<Ref<TMBCoreAppFrame>> const& frames)
    {
        std::vector<std::string> result;
        for (auto const& frame : frames)
            result.push_back(frame->frameID());
        return result;
    }

    // Records how the end callback was called.
    TMBFrameAnimationEnd track(std::optional<bool>& ended)
    {
        // ended is captured by reference, so it must outlive the animation. Empty means the
        // callback was never called; true or false is the finished flag.
        return [&ended](bool finished) { ended = finished; };
    }

    Ref<TMBAppWindowStack> stack;
    Ref<TMBCoreAppFrame> main;
};

TEST_F(WindowStack, ShowingBringsAFrameToTheTopAndHidingUncoversTheNext)
{
    auto a = app->openFrame("", "A");
    auto b = app->openFrame("", "B");
    std::string const mainID = main->frameID();

    // allFrames keeps the order of creation: main first, then A and B.
    EXPECT_EQ(ids(stack->allFrames()), (std::vector<std::string> { mainID, "A", "B" }));
    EXPECT_EQ(stack->getTopWebview(), b);

    stack->showFrame(a);
    // Showing A moves it to the end of the display order and to the top.
    EXPECT_EQ(ids(stack->getDisplayFrames()), (std::vector<std::string> { mainID, "B", "A" }));
    EXPECT_EQ(stack->getTopWebview(), a);

    // Hiding A uncovers B, and the creation order in allFrames stays as it was.
    stack->hideFrame(a, { "none", 0 });
    EXPECT_EQ(stack->getTopWebview(), b);
    EXPECT_EQ(ids(stack->allFrames()), (std::vector<std::string> { mainID, "A", "B" }));
    EXPECT_FALSE(stack->createFrame("A", TMBCoreAppFrameKindWindow));
}

TEST_F(WindowStack, AnimationsEndAfterTheirDurationOnTheLoopsClock)
{
    auto a = stack->createFrame("A", TMBCoreAppFrameKindWindow);
    std::optional<bool> ended;
    RTRecordingPlugin::hookLog().clear();

    stack->showFrame(a, { "slide-in-right", 0.3 }, track(ended));
    EXPECT_EQ(stack->getTopWebview(), a);
    // The first turn starts the animation, so 0.299 and then 0.001 add up to exactly its 0.3
    // seconds.
    loop.runUntilIdle();
    loop.advance(0.299);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(stack->isAnimating(a.get()));
    // No hook is logged while the animation runs.
    EXPECT_TRUE(RTRecordingPlugin::hookLog().empty());

    loop.advance(0.001);
    EXPECT_EQ(ended, true);
    EXPECT_FALSE(stack->isAnimating(a.get()));
    // onAppFrameDidShow: for "A" comes only from the main frame's plugin, because A's page loaded
    // no plugin.
    EXPECT_EQ(RTRecordingPlugin::hookLog(), (std::vector<Hook> { { "rec", main->frameID(), "onAppFrameDidShow:", "A" } }));
}

TEST_F(WindowStack, InstantAnimationsEndOnTheNextTurnNotInsideTheCall)
{
    auto a = stack->createFrame("A", TMBCoreAppFrameKindWindow);
    std::optional<bool> shown;
    std::optional<bool> hidden;

    // A "none" show ignores its 0.5 duration, but still ends on the next turn rather than inside
    // the call.
    stack->showFrame(a, { "none", 0.5 }, track(shown));
    EXPECT_FALSE(shown);
    loop.runUntilIdle();
    EXPECT_EQ(shown, true);

    // A zero duration acts the same way, even for a named animation.
    stack->hideFrame(a, { "fade-out", 0 }, track(hidden));
    EXPECT_FALSE(hidden);
    loop.runUntilIdle();
    EXPECT_EQ(hidden, true);
    EXPECT_TRUE(a->isHidden());
}

TEST_F(WindowStack, ALaterCallTakesTheFrameOverFromARunningAnimation)
{
    auto a = stack->createFrame("A", TMBCoreAppFrameKindWindow);
    std::optional<bool> shown;
    std::optional<bool> hidden;

    stack->showFrame(a, { "slide-in-right", 0.3 }, track(shown));
    loop.advance(0.1);
    // The hide started at 0.1 takes over. The show's callback runs with false on the next turn,
    // and the hide ends after its own 0.2.
    stack->hideFrame(a, { "slide-out-right", 0.2 }, track(hidden));
    loop.runUntilIdle();
    EXPECT_EQ(shown, false);
    EXPECT_FALSE(hidden);

    loop.advance(0.2);
    EXPECT_EQ(hidden, true);
    EXPECT_EQ(shown, false);
}

TEST_F(WindowStack, AClosingFrameReleasesItsPluginsOnlyAfterWillCloseAndDidClose)
{
    auto a = app->openFrame(kUsesPlugin, "A");
    auto child = app->openFrame("", "child");
    child->setParent(a);
    // A weak pointer lets the test see the moment the plugin is released.
    Weak<NSObject> plugin = a->pluginHost().existingPlugin("rec");
    ASSERT_TRUE(plugin.lock());
    RTRecordingPlugin::hookLog().clear();
    std::optional<bool> ended;
    std::optional<bool> secondEnded;
    std::vector<std::string> closedWhilePluginAlive;
    // For each did-close notice, this records whether A's plugin still exists at that moment.
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, TMBCoreAppFrameDidCloseNotificationKey, nullptr,
        [&](foundation::NSNotification const& n) {
            auto frame = objc::ref_cast<TMBCoreAppFrame>(n.object);
            closedWhilePluginAlive.push_back(frame->frameID() + (plugin.lock() ? ":alive" : ":released"));
        });

    stack->closeFrame(a, { "pop-out", 0.2 }, track(ended));
    // A close while the frame is already closing does not end at once; it ends together with the
    // first close.
    stack->closeFrame(a, { "none", 0 }, track(secondEnded));

    std::string const mainID = main->frameID();
    // Will-close goes to the main frame's plugin and then to A's plugin, for A and then for its
    // child.
    EXPECT_EQ(RTRecordingPlugin::hookLog(), (std::vector<Hook> {
        { "rec", mainID, "onAppFrameWillClose:", "A" },
        { "rec", "A", "onAppFrameWillClose:", "A" },
        { "rec", mainID, "onAppFrameWillClose:", "child" },
        { "rec", "A", "onAppFrameWillClose:", "child" },
    }));
    EXPECT_TRUE(a->isClosing());
    EXPECT_TRUE(child->isClosing());
    // A closing frame is still found by ID, but not by the lookup that skips closing frames, and
    // allFrames leaves out both A and its child.
    EXPECT_EQ(stack->getFrameByID("A"), a);
    EXPECT_FALSE(stack->getFrameByIDWithOutClosing("A"));
    EXPECT_EQ(ids(stack->allFrames()), (std::vector<std::string> { mainID }));
    loop.advance(0.19);
    EXPECT_TRUE(plugin.lock());
    EXPECT_FALSE(secondEnded);

    loop.advance(0.01);
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);

    // A's did-close is posted while its plugin still exists, and the child's after the plugin is
    // released.
    EXPECT_EQ(closedWhilePluginAlive, (std::vector<std::string> { "A:alive", "child:released" }));
    EXPECT_FALSE(plugin.lock());
    EXPECT_FALSE(stack->getFrameByID("A"));
    EXPECT_FALSE(stack->getFrameByID("child"));
    EXPECT_EQ(ended, true);
    EXPECT_EQ(secondEnded, true);
}

TEST_F(WindowStack, PluginCallsQueuedBeforeACloseDoNotRunOnceItStarted)
{
    auto a = app->openFrame("", "A");
    RTRecordingPlugin::lastMethod() = nullptr;

    // A call queued before the close is accepted, yet it never runs once the close has started.
    EXPECT_TRUE(a->pluginHost().exec("rec", "remember", foundation::Value::array({ "queued" })));
    stack->closeFrame(a, { "none", 0 });
    auto refused = a->pluginHost().exec("rec", "remember", foundation::Value::array({ "after" }));
    loop.runUntilIdle();

    EXPECT_FALSE(RTRecordingPlugin::lastMethod());
    ASSERT_FALSE(refused);
    // A call made after the close fails at once with kPluginHostClosed.
    EXPECT_EQ(refused.error().code, kPluginHostClosed);
}

TEST_F(WindowStack, APageWhoseAppClosesInsideACallFinishesItsScriptSafely)
{
    // Drops the fixture's hold on the main frame, so closing the app can release it.
    main = nullptr;
    RTRecordingPlugin::lastMethod() = nullptr;

    // From a timer, where nothing but the page's own heap is on the stack.
    app->openFrame(R"JS(
        setTimeout(function () {
            var closed = vexa.bridge.execSync('rec', 'closeApp', []);
            var after;
            try { vexa.bridge.exec('rec', 'remember', []); after = 'called'; } catch (e) { after = e.message; }
            setTimeout(function () { after = 'never'; }, 0);
            console.log(closed, after);
        }, 10);
    )JS", "A");
    // Advancing 0.01 fires the 10 ms timer, and runUntilIdle lets the app finish closing.
    loop.advance(0.01);
    loop.runUntilIdle();

    EXPECT_TRUE(stack->allFrames().empty());
    EXPECT_FALSE(RTRecordingPlugin::lastMethod());
    auto const lines = app->recorder().consoleLines();
    ASSERT_EQ(lines.size(), 1u);
    // closeApp returns true. The next exec throws "the frame is closed", and the second timer
    // never fires, so exactly one line is logged.
    EXPECT_EQ(lines[0].text, "true the frame is closed");
}

TEST_F(WindowStack, FramesAreFoundByNameAndNativeViewsById)
{
    auto a = stack->createFrame("A", TMBCoreAppFrameKindWindow);
    a->setViewName("settings");
    auto view = objc::make<TMBNView>();

    EXPECT_EQ(stack->getFrameByName("settings"), a);
    // An empty name matches no frame.
    EXPECT_FALSE(stack->getFrameByName(""));
    EXPECT_FALSE(stack->getFrameByName("other"));

    stack->appendNView(view, "player1");
    EXPECT_EQ(stack->getNativeViewById("player1"), view);
    EXPECT_EQ(view->viewId(), "player1");
    EXPECT_EQ(view->belongTo(), TMBNViewOwnerWindowStack);
    // The first removal succeeds, and a second one reports that the view was not found.
    EXPECT_TRUE(stack->removeNView(view.get()));
    EXPECT_FALSE(stack->removeNView(view.get()));
    EXPECT_FALSE(stack->getNativeViewById("player1"));
}

TEST_F(WindowStack, GroupsShowOneFrameAndCanBePlacedInAParent)
{
    auto a = stack->createFrame("A", TMBCoreAppFrameKindWindow);
    auto b = stack->createFrame("B", TMBCoreAppFrameKindWindow);
    auto group = stack->createWebviewGroup({}, "tabs", { a, b });

    EXPECT_EQ(stack->getWebviewGroupByID("tabs"), group);
    group->setSelectIndex(1);
    EXPECT_TRUE(a->isHidden());
    EXPECT_FALSE(b->isHidden());
    group->setSelectIndex(5);
    // Index 5 is past the two frames, so the selection stays at 1.
    EXPECT_EQ(group->selectIndex(), 1);

    EXPECT_TRUE(stack->appendWebviewGroup("tabs", main->frameID()));
    // Placing the group in main makes its frames main's children, in group order.
    EXPECT_EQ(ids(main->children()), (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(b->parent(), main);
    stack->removeFrameFromParent(a);
    EXPECT_EQ(ids(main->children()), (std::vector<std::string> { "B" }));
    // An unknown group id is refused.
    EXPECT_FALSE(stack->appendWebviewGroup("nope", main->frameID()));
}

TEST_F(WindowStack, ReloadingAPageResetsItsPluginsAndClosingTheAppEndsThem)
{
    RTRecordingPlugin::hookLog().clear();
    std::string const mainID = main->frameID();

    main->loadPage("index.js");
    loop.runUntilIdle();
    // Loading a new page in main gives its plugin one onReset.
    EXPECT_EQ(RTRecordingPlugin::hookLog(), (std::vector<Hook> { { "rec", mainID, "onReset", "" } }));

    RTRecordingPlugin::hookLog().clear();
    int const live = RTRecordingPlugin::liveCount();
    app->app()->close();
    // Closing the app sends onAppClose and then will-close for main, releases one plugin, and
    // leaves no frames.
    EXPECT_EQ(RTRecordingPlugin::hookLog(), (std::vector<Hook> {
        { "rec", mainID, "onAppClose", "" },
        { "rec", mainID, "onAppFrameWillClose:", mainID },
    }));
    EXPECT_EQ(RTRecordingPlugin::liveCount(), live - 1);
    EXPECT_TRUE(stack->allFrames().empty());
}

}

// recoveryCrashWebview: each frame's engine is asked now whether its page's process went away.

#include "runtime/web/script_page_engine.h"

namespace {

// The script engine, with a page that can be said to be gone until the next load.
class GoneablePageEngine final : public TMBPageEngine {
public:
    explicit GoneablePageEngine(std::shared_ptr<Client> client) : m_inner(std::move(client)) { }

    void load(std::filesystem::path const& file) override
    {
        // A new load clears gone and counts toward loads, which the test reads to see a reload.
        gone = false;
        ++loads;
        m_inner.load(file);
    }
    void loadData(std::vector<std::uint8_t> const& bytes, std::string const& mimeType, std::string const& encoding,
        std::string const& baseURL) override
    {
        // Data loads clear gone too, but are not counted.
        gone = false;
        m_inner.loadData(bytes, mimeType, encoding, baseURL);
    }
    void setUserContent(std::vector<std::string> const& styleSheets, std::vector<std::string> const& scripts) override
    {
        m_inner.setUserContent(styleSheets, scripts);
    }
    // While gone, the page counts as absent even if the inner engine still has one.
    bool hasPage() const override { return !gone && m_inner.hasPage(); }
    bool isPageGone() const override { return gone; }
    void evaluate(std::string const& script, Completion completion) override { m_inner.evaluate(script, std::move(completion)); }
    void callFunction(std::string const& path, foundation::Value::Array arguments, Completion completion) override
    {
        m_inner.callFunction(path, std::move(arguments), std::move(completion));
    }
    void deliverResult(std::string const& callbackId, runtime::PageResult result) override
    {
        m_inner.deliverResult(callbackId, std::move(result));
    }
    void installNative(std::string const& path) override { m_inner.installNative(path); }
    void installScript(std::string const& source) override { m_inner.installScript(source); }
    void setViewportSize(CGSize size) override { m_inner.setViewportSize(size); }
    Ref<uikit::UIImage> snapshot() override { return m_inner.snapshot(); }
    void close() override { m_inner.close(); }

    bool gone { false };
    int loads { 0 };

private:
    ScriptPageEngine m_inner;
};

class WindowStackRecovery : public RuntimeFixture {
protected:
    void SetUp() override
    {
        // Keeps a raw pointer to each engine in the order made: main, A, then B. The frames own
        // the engines.
        TMBWebEngine::setPageEngineFactory([this](std::shared_ptr<TMBPageEngine::Client> client) {
            auto engine = std::make_unique<GoneablePageEngine>(std::move(client));
            engines.push_back(engine.get());
            return engine;
        });
        startApp("");
    }

    void TearDown() override
    {
        RuntimeFixture::TearDown();
        // The factory is reset only after the fixture's teardown has closed the frames that used
        // it.
        TMBWebEngine::setPageEngineFactory(nullptr);
    }

    // In the order the frames were made; owned by their frames.
    std::vector<GoneablePageEngine*> engines;
};

TEST_F(WindowStackRecovery, OnlyFramesWhosePageWentAwayLoadAgain)
{
    auto a = app->openFrame("", "A");
    auto b = app->openFrame("", "B");
    loop.runUntilIdle();
    ASSERT_EQ(engines.size(), 3u);
    std::vector<std::string> recovered;
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, TMBCoreAppFrameRecoveryEventName, nullptr,
        [&](foundation::NSNotification const& note) {
            if (auto frame = ref_cast<TMBCoreAppFrame>(note.object))
                recovered.push_back(frame->frameID());
        });
    int const loadsOfB = engines[2]->loads;
    // Marks only B's page as gone, since engines[2] is B.
    engines[2]->gone = true;
    auto stack = app->app()->appWindow();
    stack->recoveryCrashWebview();
    loop.runUntilIdle();
    // Only B posts the recovery notice, and it loads exactly once more.
    EXPECT_EQ(recovered, (std::vector<std::string> { "B" }));
    EXPECT_EQ(engines[2]->loads, loadsOfB + 1);
    // Loaded again, it is not gone any more.
    stack->recoveryCrashWebview();
    loop.runUntilIdle();
    // The reload cleared gone, so a second recovery finds nothing to do.
    EXPECT_EQ(recovered.size(), 1u);
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
}

}
