#include "ui/window/tg_ui.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/objc/method.h"
#include "platform/objc/send.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_animation.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_window_context.h"
#include "runtime/window/tmb_nview.h"

#include <algorithm>
#include <array>
#include <string_view>

OBJC_DEFINE_CLASS(TGUI)

using foundation::Value;

namespace {

constexpr std::array<std::string_view, 3> kWindowGroups { "UI", "NWindow", "WebviewGroup" };

bool isWindowGroup(Value const& group)
{
    return group.isString() && std::find(kWindowGroups.begin(), kWindowGroups.end(), group.asString()) != kWindowGroups.end();
}

// Sends a declared asynchronous target; false when the target has none under the selector.
bool sendAsync(NSObject* target, std::string const& selector, Ref<NSObject> argument)
{
    return TMBScriptActions::sendAsyncTarget(target, selector, argument, "ui");
}

// The answer of a declared synchronous target; nil when it has none or it raised.
Ref<foundation::NSData> sendSync(NSObject* target, std::string const& selector, Ref<NSObject> argument)
{
    auto answer = TMBScriptActions::sendSyncTarget(target, selector, argument, "ui");
    return answer ? objc::ref_cast<foundation::NSData>(*answer) : nullptr;
}

std::string formatted(std::string_view prefix, std::string const& name) { return std::string(prefix) + name + ":"; }

}

void TGUI::defineMethods(objc::ClassBuilder<TGUI>& b)
{
    b.conformsTo(TMBCoreAnimation::delegateProtocol());
    TMBScriptActions::action(b, "execMethod:", &TGUI::execMethodAction);
    TMBScriptActions::action(b, "syncExecMethod:", &TGUI::syncExecMethod);
    TMBScriptActions::action(b, "NViewsyncExecMethod:", &TGUI::NViewsyncExecMethod);
    TMBScriptActions::target(b, "JSWindow_createView:", &TGUI::JSWindow_createView);
    TMBScriptActions::target(b, "JSWindow_NWindow:", static_cast<void (TGUI::*)(Arg)>(&TGUI::JSWindow_NWindow));
    b.method("__JSWindow_NWindow:withImmediatelyLoad:", static_cast<Ref<TMBCoreAppFrame> (TGUI::*)(Arg, bool)>(&TGUI::JSWindow_NWindow));
    TMBScriptActions::target(b, "JSWindow_createGroup:", &TGUI::JSWindow_createGroup);
    TMBScriptActions::target(b, "JSWindow_setSelectIndex:", &TGUI::JSWindow_setSelectIndex);
    TMBScriptActions::target(b, "JSWindow_append:", &TGUI::JSWindow_append);
    TMBScriptActions::target(b, "JSWindow_remove:", &TGUI::JSWindow_remove);
    TMBScriptActions::target(b, "JSWindow_appendNativeView:", &TGUI::JSWindow_appendNativeView);
    TMBScriptActions::target(b, "JSWindow_removeNativeView:", &TGUI::JSWindow_removeNativeView);
    TMBScriptActions::target(b, "JSWindow_removeFromParent:", &TGUI::JSWindow_removeFromParent);
    TMBScriptActions::target(b, "JSWindow_show:", &TGUI::JSWindow_show);
    TMBScriptActions::target(b, "JSWindow_showBehind:", &TGUI::JSWindow_showBehind);
    TMBScriptActions::target(b, "JSWindow_hide:", &TGUI::JSWindow_hide);
    TMBScriptActions::target(b, "JSWindow_close:", &TGUI::JSWindow_close);
    TMBScriptActions::target(b, "JSWindow_setVisible:", &TGUI::JSWindow_setVisible);
    TMBScriptActions::target(b, "JSWindow_setContentVisible:", &TGUI::JSWindow_setContentVisible);
    TMBScriptActions::target(b, "JSWindow_startAnimation:", &TGUI::JSWindow_startAnimation);
    TMBScriptActions::target(b, "JSWindow_drag:", &TGUI::JSWindow_drag);
    b.method("__getNativeView:", &TGUI::getNativeView);
    b.method("getNativeViewInExtras:forKey:", &TGUI::getNativeViewInExtras);
    b.method("getViewInstance:", &TGUI::getViewInstance);
    b.method("animationDidEnd:finished:context:", &TGUI::animationDidEnd);
    b.method("webViewAnimationDidEnd:viewUUID:finished:context:", &TGUI::webViewAnimationDidEnd);
    b.method("drag_view:doAction:", &TGUI::drag_view);
}

TGUI::~TGUI()
{
    TMBCoreAnimation::Instance()->unTrackDelegate(this);
    m_pWindowAppendView.clear();
}

// Entry points.

bool TGUI::execMethod(Ref<TGMethod> method)
{
    auto const& group = method->getArgumentAtIndex(0);
    auto const& action = method->getArgumentAtIndex(1);
    auto const& P = method->getArgumentAtIndex(2);
    if (!action.isString())
        return false;
    if (isWindowGroup(group))
        return sendAsync(this, formatted("JSWindow_", action.asString()), foundation::box(P));
    auto const& viewId = P[0];
    if (!viewId.isString())
        return false;
    auto view = createdView(viewId.asString());
    return view && sendAsync(view.get(), formatted("", action.asString()), foundation::box(P[1]));
}

TGUI::Data TGUI::syncExecMethod(Ref<TGMethod> method)
{
    auto const& action = method->getArgumentAtIndex(1);
    if (!isWindowGroup(method->getArgumentAtIndex(0)) || !action.isString())
        return nullptr;
    return sendSync(this, formatted("JSWindow_Sync_", action.asString()), foundation::box(method->getArgumentAtIndex(2)));
}

TGUI::Data TGUI::NViewsyncExecMethod(Ref<TGMethod> method)
{
    auto const& name = method->getArgumentAtIndex(2);
    if (!name.isString() || name.asString().empty())
        return nullptr;
    return sendSync(this, name.asString(), foundation::box(method->getArgumentAtIndex(3)));
}

// Answers at the end of animations.

void TGUI::answerShown(std::string const& callbackId)
{
    if (!callbackId.empty())
        toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK));
}

void TGUI::animationDidEnd(Ref<NSObject>, bool, Ref<NSObject> context)
{
    if (auto callbackId = objc::ref_cast<foundation::NSString>(context))
        answerShown(callbackId->string());
}

void TGUI::webViewAnimationDidEnd(std::string const& webviewId, std::string const& viewUUID, bool, Ref<NSObject> context)
{
    auto callbackId = objc::ref_cast<foundation::NSString>(context);
    if (!callbackId || callbackId->string().empty())
        return;
    Value::Dictionary target { { std::string(g_tmb_string_uuid), viewUUID } };
    toSucessCallback(callbackId->string(),
        Value::Dictionary { { std::string(g_tmb_string_id), webviewId }, { std::string(g_tmb_string_target), target } }, true);
}

// Life cycle.

void TGUI::onAppFrameWillClose(Ref<TMBCoreAppFrame> frame)
{
    auto own = JSFrameContext();
    if (!own || frame != own)
        return;
    own->winContext()->removeShowDelegate(this);
    setJSFrameContext(nullptr);
    setAppContext(nullptr);
}

// Shared lookups.

Ref<TMBAppWindowStack> TGUI::windowStack() const
{
    auto app = appContext();
    return app ? app->appWindow() : nullptr;
}

Ref<TMBCoreAppFrame> TGUI::frameNamed(Value const& id) const
{
    auto stack = windowStack();
    return stack && id.isString() ? stack->getFrameByIDWithOutClosing(id.asString()) : nullptr;
}

Ref<TMBCoreAppFrame> TGUI::actionFrame(Value const& id) const
{
    auto frame = frameNamed(id);
    return frame && frame->belongTo() != TMBCoreAppFrameKindSystem ? frame : nullptr;
}

Ref<TMBNView> TGUI::createdView(std::string const& viewId) const
{
    auto found = m_pWindowAppendView.find(viewId);
    return found == m_pWindowAppendView.end() ? nullptr : found->second;
}
