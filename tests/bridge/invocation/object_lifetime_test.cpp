// What leaves the object table: a released key, and the web-engine keys of a window that closes.

#include "tests/bridge/invocation/invocation_fixture.h"

#include "runtime/app/tmb_core_app.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

namespace {

using foundation::Value;

// Keeps two probes, releases one key, and checks that only that key's object leaves the table.
TEST_F(InvocationTest, ReleaseForgetsThatKeyAlone)
{
    auto released = objc::make<InvocationProbe>();
    // The local reference is moved into keep, so this weak reference expires only if the table
    // held the last strong one.
    Weak<InvocationProbe> watch(released);
    std::string releasedKey = keep(std::move(released));
    std::string keptKey = keep(objc::make<InvocationProbe>());

    EXPECT_EQ(sync("__release", { releasedKey }), Value());

    EXPECT_FALSE(watch.lock()) << "the table held the last reference";
    // A call through a released key answers null instead of failing.
    EXPECT_EQ(sync("__exec", { releasedKey, "count" }), Value());
    EXPECT_TRUE(bridge()->objectForKey(keptKey));
}

class WindowCloseTest : public InvocationTest {
protected:
    // Two more frames, each with its own script and window id. Members are initialized after the
    // base class, so the app already exists here.
    Ref<TMBCoreAppFrame> closing = app.openFrame("var closing = true;", "closing");
    Ref<TMBCoreAppFrame> staying = app.openFrame("var staying = true;", "staying");

    void closeWindow()
    {
        // Closes the "closing" frame and runs the loop until idle, so the bridge's handling of the
        // closed window has finished before the checks.
        app.app()->appWindow()->closeFrame(closing, { "none", 0 });
        app.runUntilIdle();
    }
};

TEST_F(WindowCloseTest, GetWebviewByIdKeepsTheWindowsWebEngine)
{
    // The answer is an object record whose className reads TMBCoreAppFrame, but its key maps to
    // the frame's web engine. An unknown id answers null.
    auto answer = sync("getWebviewById", { "closing" });

    EXPECT_EQ(answer, objectRecord("TMBCoreAppFrame", keyOf(answer)));
    EXPECT_EQ(bridge()->objectForKey(keyOf(answer)), closing->webEngine());
    EXPECT_EQ(sync("getWebviewById", { "no-such-window" }), Value());
}

TEST_F(WindowCloseTest, AClosingWindowTakesItsWebEngineKeysAndNothingMore)
{
    // Looking up the same window twice gives two keys, and both are expected to go when it closes.
    std::string engineKey = keyOf(sync("getWebviewById", { "closing" }));
    std::string secondEngineKey = keyOf(sync("getWebviewById", { "closing" }));
    std::string stayingKey = keyOf(sync("getWebviewById", { "staying" }));
    std::string viewKey = keyOf(sync("currentWebview", {}));
    std::string probeKey = keep(objc::make<InvocationProbe>());
    // A key the script released and reused must not go with the window.
    std::string reusedKey = keyOf(sync("getWebviewById", { "closing" }));
    // The released key is then reused for a new InvocationProbe through __Instance, and that probe
    // must survive the close.
    sync("__release", { reusedKey });
    sync("__Instance", { reusedKey, "InvocationProbe" });

    closeWindow();

    // Only the closing window's engine keys leave the table. The staying engine, the main frame,
    // the probe and the reused key all remain.
    EXPECT_FALSE(bridge()->objectForKey(engineKey));
    EXPECT_FALSE(bridge()->objectForKey(secondEngineKey));
    EXPECT_EQ(bridge()->objectForKey(stayingKey), staying->webEngine());
    EXPECT_EQ(bridge()->objectForKey(viewKey), app.mainFrame());
    EXPECT_TRUE(bridge()->objectForKey(probeKey));
    EXPECT_TRUE(kept<InvocationProbe>(reusedKey));
}

TEST_F(WindowCloseTest, CurrentWebviewKeepsTheCallingWindowUntilReleased)
{
    // currentWebview called from the staying frame keeps that frame in the staying frame's own
    // bridge, until the key is released there.
    auto answer = sync("currentWebview", {}, staying.get());
    std::string key = keyOf(answer);
    EXPECT_EQ(answer, objectRecord("TMBCoreAppFrame", key));
    EXPECT_EQ(bridge(staying.get())->objectForKey(key), staying);

    sync("__release", { key }, staying.get());

    EXPECT_FALSE(bridge(staying.get())->objectForKey(key));
}

}
