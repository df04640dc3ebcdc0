/*
 * Test plugin and view classes, plus the WindowFixture that starts a TestApp with them. start maps
 * the plugin names UI, provider and NativeObj to these classes and declares the UI view
 * extensions. exec sends an action through the main frame's UI plugin and then runs the app until
 * idle. results reads the recorder for answers addressed to the main frame. The provider's view
 * map is static and shared across tests, and the destructor clears it after the app is gone.
 */
#include "tests/ui/window/window_fixture.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/pluginhost/tmb_sync_value.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/drawing/runtime_drawing.h"
#include "ui/register_ui_classes.h"

OBJC_DEFINE_CLASS(uitest::UITestUI)
OBJC_DEFINE_CLASS(uitest::UITestView)
OBJC_DEFINE_CLASS(uitest::UITestViewProvider)

namespace uitest {

std::optional<Value> scriptValue(TGUI::Data const& data)
{
    // Null data gives no value, a TMBSyncValue gives its value, and any other data gives its bytes
    // as a string Value.
    if (!data)
        return std::nullopt;
    if (auto typed = objc::ref_cast<TMBSyncValue>(data))
        return typed->value();
    return Value(std::string(data->bytes().begin(), data->bytes().end()));
}

void UITestUI::defineMethods(objc::ClassBuilder<UITestUI>& b)
{
    // Both script actions answer with their unboxed argument as the JSON result.
    TMBScriptActions::target(b, "JSWindow_Sync_echo:", &UITestUI::JSWindow_Sync_echo);
    TMBScriptActions::target(b, "JSWindow_findViewById:", &UITestUI::JSWindow_findViewById);
}

TGUI::Data UITestUI::JSWindow_Sync_echo(Ref<NSObject> P) { return resultWithJSON(foundation::unbox(P)); }

TGUI::Data UITestUI::JSWindow_findViewById(Ref<NSObject> argument) { return resultWithJSON(foundation::unbox(argument)); }

void UITestView::defineMethods(objc::ClassBuilder<UITestView>& b)
{
    TMBScriptActions::target(b, "ping:", &UITestView::ping);
    // drag_view is registered as a plain method, not through TMBScriptActions.
    b.method("drag_view:doAction:", &UITestView::drag_view);
}

void UITestView::ping(Ref<NSObject> arguments) { pings.push_back(foundation::unbox(arguments)); }

void UITestView::drag_view(Ref<NSObject> view, int action)
{
    // Only drags aimed at this view itself are recorded.
    if (view.get() == this)
        dragActions.push_back(action);
}

void UITestViewProvider::defineMethods(objc::ClassBuilder<UITestViewProvider>& b)
{
    b.method("__getNativeViewById:", &UITestViewProvider::getNativeViewById);
}

std::map<std::string, Ref<uikit::UIView>>& UITestViewProvider::views()
{
    // A function-local static, so every fixture shares one map until the destructor clears it.
    static std::map<std::string, Ref<uikit::UIView>> views;
    return views;
}

Ref<NSObject> UITestViewProvider::getNativeViewById(std::string const& viewId)
{
    auto found = views().find(viewId);
    // An unknown id yields nullptr.
    return found == views().end() ? nullptr : Ref<NSObject>(found->second);
}

WindowFixture::WindowFixture()
{
    // The classes are registered in the constructor, before any test calls start.
    ui::registerUiClasses();
    runtime::registerDrawingClasses();
    objc::registerClass<UITestUI>();
    objc::registerClass<UITestView>();
    objc::registerClass<UITestViewProvider>();
}

WindowFixture::~WindowFixture()
{
    // The app is destroyed first, then the shared map is cleared, so no view put there by this
    // test reaches the next one.
    m_app.reset();
    UITestViewProvider::views().clear();
}

void WindowFixture::start(runtime::testing::TestApp::Options options)
{
    options.plugins.emplace("UI", "UITestUI");
    options.plugins.emplace("provider", "UITestViewProvider");
    options.plugins.emplace("NativeObj", "UITestViewProvider");
    options.plugins.emplace("plain", "TGPlugin");
    // The "extends" table maps view type names to classes: "test" gives UITestView for makeView,
    // "plainview" gives UIView, and "empty" has an empty class name.
    options.features = Value::dictionary({ { "UI", Value::dictionary({ { "extends",
        Value::dictionary({ { "test", "UITestView" }, { "plainview", "UIView" }, { "empty", "" } }) } }) } });
    m_app = std::make_unique<runtime::testing::TestApp>(std::move(options));
}

Ref<TGUI> WindowFixture::plugin()
{
    auto made = mainFrame()->pluginHost().pluginNamed("UI");
    // A missing UI plugin fails the test but returns null instead of dereferencing an empty
    // result.
    EXPECT_TRUE(made);
    return made ? objc::ref_cast<TGUI>(made.value()) : nullptr;
}

Ref<TMBAppWindowStack> WindowFixture::stack() { return m_app->app()->appWindow(); }

Ref<TMBCoreAppFrame> WindowFixture::mainFrame() { return m_app->mainFrame(); }

std::string WindowFixture::mainID() { return mainFrame()->frameID(); }

Ref<TMBCoreAppFrame> WindowFixture::window(std::string const& id) { return stack()->getFrameByIDWithOutClosing(id); }

bool WindowFixture::exec(std::string const& group, std::string const& action, Value P)
{
    // Every action is sent as coming from the main frame. Draining the app afterwards means any
    // synchronous effects are visible on return.
    bool const ran = plugin()->execMethod(TGMethod::create({ group, action, std::move(P) }, mainID()));
    m_app->runUntilIdle();
    return ran;
}

Ref<TMBCoreAppFrame> WindowFixture::makeWindow(std::string const& id, std::string const& callbackId)
{
    // NWindow is given a null URL, an empty style dictionary and the optional callback id.
    act("NWindow", Value::array({ id, Value::array({ nullptr, Value::Dictionary(), callbackId }) }));
    auto made = window(id);
    EXPECT_TRUE(made) << id;
    return made;
}

Ref<UITestView> WindowFixture::makeView(std::string const& id)
{
    // Type "test" resolves to UITestView through the "extends" table set in start.
    act("createView", Value::array({ nullptr, Value::array({ "test", id }) }));
    auto view = objc::ref_cast<UITestView>(plugin()->createdView(id));
    EXPECT_TRUE(view) << id;
    return view;
}

// Results are read for mainID because exec sends every action from the main frame.
std::vector<Result> WindowFixture::results(std::string const& callbackId) { return m_app->recorder().resultsFor(mainID(), callbackId); }

}
