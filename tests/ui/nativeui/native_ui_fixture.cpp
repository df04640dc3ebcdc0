/*
 * Builds and tears down the environment the nativeUI tests run in. It makes a key window and root
 * controller, starts a TestApp with TGNativeUI loaded, and hands the root and its view to TMBCore.
 * The helpers send bridge calls, look up the plugin and read recorded answers, always for the main
 * frame unless another frame is passed. openPage and closePage add and remove a second page.
 * Teardown releases the app before the window and resets the global overrides that tests change.
 */
#include "tests/ui/nativeui/native_ui_fixture.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/foundation_version.h"
#include "platform/foundation/ns_date.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/drawing/runtime_drawing.h"
#include "ui/register_ui_classes.h"

namespace nativeuitest {

NativeUIFixture::NativeUIFixture()
{
    // The classes are registered before any window, controller or app is made from them.
    ui::registerUiClasses();
    runtime::registerDrawingClasses();
    window = objc::make<uikit::UIWindow>(uikit::UIScreen::mainScreen()->bounds());
    root = objc::make<uikit::UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    m_app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
        .launchScript = "vexa.bridge.exec('nativeUI', 'closeToast', []);",
        .plugins = { { "nativeUI", "TGNativeUI" } },
    });
    // The container view and presenter are set only after the app exists, and the loop then runs
    // until idle so the launch script has finished before the test body starts.
    TMBCore::Instance()->setContainerView(root->view());
    TMBCore::Instance()->setPersentViewController(root);
    loop.runUntilIdle();
}

NativeUIFixture::~NativeUIFixture() = default;

void NativeUIFixture::TearDown()
{
    // The app is released first and the loop run, so its releases finish while the window and root
    // still exist.
    m_app.reset();
    loop.runUntilIdle();
    root = nullptr;
    window = nullptr;
    // Restores the process-wide overrides that tests set, the foundation version and the fake now,
    // so that neither carries over into the next test.
    foundation::setFoundationVersionNumber(foundation::kCurrentFoundationVersionNumber);
    foundation::NSDate::setNowForTesting(std::nullopt);
    FreshProcessFixture::TearDown();
}

Ref<TMBCoreAppFrame> NativeUIFixture::mainFrame() { return m_app->mainFrame(); }

Ref<TMBAppWindowStack> NativeUIFixture::stack() { return m_app->app()->appWindow(); }

Ref<TGNativeUI> NativeUIFixture::plugin(Ref<TMBCoreAppFrame> frame)
{
    // A failed lookup is reported as a test failure; the helper then returns null rather than
    // throwing.
    auto made = (frame ? frame : mainFrame())->pluginHost().pluginNamed("nativeUI");
    EXPECT_TRUE(made);
    return made ? objc::ref_cast<TGNativeUI>(made.value()) : nullptr;
}

void NativeUIFixture::call(std::string const& action, Value arguments, Ref<TMBCoreAppFrame> frame)
{
    auto sent = m_app->exec(frame ? *frame : *mainFrame(), "nativeUI", action, std::move(arguments));
    EXPECT_TRUE(sent) << action;
}

Value NativeUIFixture::callSync(std::string const& action, Value arguments)
{
    auto answer = m_app->execSync(*mainFrame(), "nativeUI", action, std::move(arguments));
    EXPECT_TRUE(answer) << action;
    // Returns a default Value when the call failed or gave back no value.
    return answer && answer.value() ? *answer.value() : Value();
}

std::vector<Result> NativeUIFixture::answers(std::string const& callbackId, Ref<TMBCoreAppFrame> frame)
{
    // Answers are filtered by frame ID, so popups from another page never appear here.
    return m_app->recorder().resultsFor((frame ? frame : mainFrame())->frameID(), callbackId);
}

std::vector<Value> NativeUIFixture::messages(std::string const& callbackId, Ref<TMBCoreAppFrame> frame)
{
    std::vector<Value> found;
    for (auto const& result : answers(callbackId, frame))
        found.push_back(result.message());
    return found;
}

Ref<TMBCoreAppFrame> NativeUIFixture::openPage()
{
    auto frame = m_app->openFrame("vexa.bridge.exec('nativeUI', 'closeToast', []);");
    EXPECT_TRUE(frame);
    return frame;
}

void NativeUIFixture::closePage(Ref<TMBCoreAppFrame> const& frame)
{
    // Closes with the "none" transition and a zero duration, then runs the loop so the close has
    // ended and the page's plugin has been released by the time this returns.
    stack()->closeFrame(frame, { "none", 0 });
    loop.runUntilIdle();
}

}
