// Created views and native views of other plugins.

#include "ui/window/tg_ui.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class.h"
#include "platform/objc/exception.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_nview.h"
#include "ui/window/window_arguments.h"

using foundation::Value;

namespace {

// Creates script-requested views and finds native views that other plugins own. createView maps a
// type to a class name through the UI feature's extends table, allocates and initialises that
// class, hands it this plugin as its JS context, and files the result in m_pWindowAppendView under
// its id and the calling frame. appendNativeView takes a view from the window stack or from a
// named plugin and moves it into the target frame. Capture views are found through the extras
// entry's __uuid__ by asking the NativeObj plugin.
constexpr char kUIFeature[] = "UI";
constexpr char kNativeObjectPlugin[] = "NativeObj";
constexpr char kCaptureViewIdKey[] = "__uuid__";

// What a plugin answers to a view lookup by id, when it has the lookup.
Ref<uikit::UIView> askPlugin(NSObject* plugin, objc::Sel lookup, std::string const& viewId)
{
    // Selectors the plugin does not implement answer null, as does an exception thrown by the
    // lookup.
    if (!plugin || !plugin->respondsToSelector(lookup))
        return nullptr;
    try {
        return objc::ref_cast<uikit::UIView>(objc::send<Ref<NSObject>>(plugin, lookup, viewId));
    } catch (objc::Exception const&) {
        return nullptr;
    }
}

}

std::string TGUI::getViewInstance(std::string const& type)
{
    auto app = appContext();
    // The result is empty when there is no app, the type is empty, the feature has no info or the
    // type has no mapping.
    auto info = app && !type.empty() ? app->featureList()->getPuginInfo(kUIFeature) : nullptr;
    return info ? info->extends()[type].asString() : std::string();
}

void TGUI::JSWindow_createView(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto const own = P.own();
    auto const type = own.string(0).value_or("");
    auto const viewId = own.string(1);
    auto const& options = own[2];
    auto const className = getViewInstance(type);
    objc::Class* cls = className.empty() ? nullptr : objc::classNamed(className);
    // All checks run before anything is allocated, so a failed call creates nothing.
    if (!viewId || ui::isAmbiguousId(*viewId) || !cls || !cls->canAllocate())
        return;

    Ref<NSObject> made;
    try {
        made = cls->alloc();
        if (made->respondsToSelector("initWithOptions:"))
            made = objc::send<Ref<NSObject>>(made, "initWithOptions:", options.isDictionary() ? foundation::box(options) : nullptr);
        if (made && made->respondsToSelector("setJSContext:"))
            objc::send(made, "setJSContext:", Ref<NSObject>(this));
    } catch (objc::Exception const&) {
        // An exception during creation abandons the view before it is filed.
        return;
    }
    auto view = objc::ref_cast<TMBNView>(made);
    // Only TMBNView results are filed and configured.
    if (!view)
        return;
    m_pWindowAppendView.add(*viewId, JSFrameContextID(), view);
    // The view name comes from options["id"], the uuid is the script's id and the callback id is
    // the optional fourth argument.
    if (options.isDictionary())
        view->setViewName(options["id"].asString());
    view->setViewUUID(*viewId);
    view->setJsCallbackId(own.string(3).value_or(""));
    view->setIdentity(type);
}

void TGUI::JSWindow_appendNativeView(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto stack = windowStack();
    if (!stack)
        return;
    auto const viewId = P.own().string(1).value_or("");
    // The window stack is searched first; the plugin named by the first argument is asked only
    // when the stack has no such view.
    Ref<uikit::UIView> view = stack->getNativeViewById(viewId);
    if (!view) {
        auto frame = JSFrameContext();
        auto const pluginName = P.own().string(0);
        auto plugin = frame && pluginName ? frame->pluginHost().getPluginObjFromName(*pluginName) : nullptr;
        view = askPlugin(plugin.get(), "__getNativeViewById:", viewId);
    }
    if (!view)
        return;
    // The view is detached from its current parent first, so it sits in one frame at a time.
    if (view->superview())
        view->removeFromSuperview();
    if (auto frame = frameNamed(P.target())) {
        frame->appendNView(view, viewId);
        // Layout is requested only if appendNView actually attached the view.
        if (view->superview())
            frame->setNeedsLayout();
    }
}

Ref<uikit::UIView> TGUI::getNativeView(std::string const& viewId)
{
    auto frame = JSFrameContext();
    auto plugin = frame ? frame->pluginHost().getPluginObjFromName(kNativeObjectPlugin) : nullptr;
    if (auto view = askPlugin(plugin.get(), "__getNativeViewById:", viewId))
        return view;
    // The lookup tries the native id first, then the script id, both on the NativeObj plugin.
    return askPlugin(plugin.get(), "__getNativeViewByJSId:", viewId);
}

Ref<uikit::UIView> TGUI::getNativeViewInExtras(Ref<NSObject> boxedExtras, std::string const& key)
{
    Value const extras = foundation::unbox(boxedExtras);
    // The entry at key must be a dictionary whose kCaptureViewIdKey text names the view.
    auto const entry = runtime::ScriptOptions(extras).options(key);
    if (!entry.isDictionary())
        return nullptr;
    auto viewId = entry.text(kCaptureViewIdKey);
    return viewId ? getNativeView(*viewId) : nullptr;
}

Ref<uikit::UIView> TGUI::attachCaptureView(TMBCoreAppFrame& frame, Value const& extras)
{
    auto view = getNativeViewInExtras(foundation::box(extras), "capture");
    if (!view)
        return nullptr;
    if (view->respondsToSelector("removeFormUIStrack"))
        objc::send(view, "removeFormUIStrack");
    // A view that still has a parent after removeFormUIStrack is not appended, and the answer is
    // null.
    if (view->superview())
        return nullptr;
    frame.appendFllowNView(view);
    return view;
}
