#pragma once

// A running app whose pages reach the windows plugin as "UI" (UITestUI: TGUI with a few extra
// targets for the dispatch tests), with view types of the feature "UI", a plugin that hands out
// native views ("provider", also serving as "NativeObj") and one without any ("plain").

#include "platform/foundation/value.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_nview.h"
#include "tests/support/main_loop_fixture.h"
#include "ui/window/tg_ui.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TMBAppWindowStack;
class TMBCoreAppFrame;

namespace uitest {

using foundation::Value;
using Result = runtime::testing::BridgeRecorder::Result;

// The answer of a synchronous entry as the script gets it: nullopt for undefined.
std::optional<Value> scriptValue(TGUI::Data const& data);

// The windows plugin plus targets that only the tests need.
class UITestUI : public TGUI {
    OBJC_CLASS(UITestUI, TGUI)
public:
    static void defineMethods(objc::ClassBuilder<UITestUI>&);
    // "JSWindow_Sync_echo:" and "JSWindow_findViewById:": answer their argument.
    Data JSWindow_Sync_echo(Ref<NSObject> P);
    Data JSWindow_findViewById(Ref<NSObject> argument);
};

// A created view type: keeps what its "ping:" target and drag end received.
class UITestView : public TMBNView {
    OBJC_CLASS(UITestView, TMBNView)
public:
    static void defineMethods(objc::ClassBuilder<UITestView>&);
    void ping(Ref<NSObject> arguments);
    void drag_view(Ref<NSObject> view, int action);

    std::vector<Value> pings;
    std::vector<int> dragActions;
};

// Answers __getNativeViewById: from views() (nil for other ids).
class UITestViewProvider : public TGPlugin {
    OBJC_CLASS(UITestViewProvider, TGPlugin)
public:
    static void defineMethods(objc::ClassBuilder<UITestViewProvider>&);
    static std::map<std::string, Ref<uikit::UIView>>& views();
    Ref<NSObject> getNativeViewById(std::string const& viewId);
};

class WindowFixture : public testsupport::MainLoopFixture {
protected:
    WindowFixture();
    ~WindowFixture() override;

    void start(runtime::testing::TestApp::Options options = {});
    runtime::testing::TestApp& app() { return *m_app; }
    Ref<TGUI> plugin();
    Ref<TMBAppWindowStack> stack();
    Ref<TMBCoreAppFrame> mainFrame();
    std::string mainID();
    Ref<TMBCoreAppFrame> window(std::string const& id);

    // execMethod: of the main frame's plugin, called directly; the loop then runs until idle.
    bool exec(std::string const& group, std::string const& action, Value P);
    // A window action ("show" for JSWindow_show:).
    bool act(std::string const& action, Value P) { return exec("UI", action, std::move(P)); }
    // A new window made through the plugin, with its page not loaded.
    Ref<TMBCoreAppFrame> makeWindow(std::string const& id, std::string const& callbackId = {});
    // A created view of the test type.
    Ref<UITestView> makeView(std::string const& id);
    std::vector<Result> results(std::string const& callbackId);

private:
    std::unique_ptr<runtime::testing::TestApp> m_app;
};

}
