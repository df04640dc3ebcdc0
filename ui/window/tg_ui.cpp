/*
 * Routes script calls of the window plugin to its handlers. defineMethods binds each selector to a
 * member. execMethod sends asynchronous calls either to this plugin under a JSWindow_ selector or
 * to a view it created. syncExecMethod and NViewsyncExecMethod answer synchronous queries, moving
 * most of them onto the main thread when they arrive on another. Animation ends come back through
 * the two delegate methods and answer the callback id carried as their context.
 * onOwnFrameWillClose clears the frame and app contexts, after which windowStack, frameNamed and
 * actionFrame find nothing.
 */
#include "ui/window/tg_ui.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/objc/method.h"
#include "platform/objc/send.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/plugin/call_arguments.h"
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

// A call goes to the plugin itself only when its group is one of these exact names. Any other
// group, or a non-string, goes to a created view in execMethod and is refused by syncExecMethod.
constexpr std::array<std::string_view, 3> kWindowGroups { "UI", "NWindow", "WebviewGroup" };
// What NViewsyncExecMethod: may reach: the plugin's answering methods without "Sync" in their name.
constexpr std::array<std::string_view, 3> kNViewSyncMethods { "JSWindow_findViewById:", "JSWindow_getFavoriteOptions:",
    "JSWindow_getShareOptions:" };
// The one synchronous action that waits on its own thread for the main thread.
constexpr std::string_view kWaitingSyncAction = "evalJSSync";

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
    // An answer that is present but is not NSData also comes back nil, so callers cannot tell it
    // from a missing target.
    return answer ? objc::ref_cast<foundation::NSData>(*answer) : nullptr;
}

// For example, formatted("JSWindow_", "show") gives "JSWindow_show:" and formatted("", "show")
// gives "show:".
std::string formatted(std::string_view prefix, std::string const& name) { return std::string(prefix) + name + ":"; }

}

void TGUI::defineMethods(objc::ClassBuilder<TGUI>& b)
{
    // The plugin conforms to the animation delegate protocol. The destructor and
    // onOwnFrameWillClose end its tracking by TMBCoreAnimation.
    b.conformsTo(TMBCoreAnimation::delegateProtocol());
    // The targets below are what calls get turned into: syncExecMethod, for one, builds
    // "JSWindow_Sync_getTitle:" from the action "getTitle".
    TMBScriptActions::action(b, "execMethod:", &TGUI::execMethodAction);
    TMBScriptActions::action(b, "syncExecMethod:", &TGUI::syncExecMethod);
    TMBScriptActions::action(b, "NViewsyncExecMethod:", &TGUI::NViewsyncExecMethod);
    TMBScriptActions::target(b, "JSWindow_createView:", &TGUI::JSWindow_createView, TMBArity { 2 });
    // The casts pick between the two JSWindow_NWindow overloads. The one-argument form is the
    // script target, while the form with an immediate-load flag, which returns the frame, is a
    // plain method under a double-underscore name.
    TMBScriptActions::target(b, "JSWindow_NWindow:", static_cast<void (TGUI::*)(Arg)>(&TGUI::JSWindow_NWindow));
    b.method("__JSWindow_NWindow:withImmediatelyLoad:", static_cast<Ref<TMBCoreAppFrame> (TGUI::*)(Arg, bool)>(&TGUI::JSWindow_NWindow));
    TMBScriptActions::target(b, "JSWindow_createGroup:", &TGUI::JSWindow_createGroup);
    TMBScriptActions::target(b, "JSWindow_setSelectIndex:", &TGUI::JSWindow_setSelectIndex);
    TMBScriptActions::target(b, "JSWindow_append:", &TGUI::JSWindow_append, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_remove:", &TGUI::JSWindow_remove);
    TMBScriptActions::target(b, "JSWindow_appendNativeView:", &TGUI::JSWindow_appendNativeView, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_removeNativeView:", &TGUI::JSWindow_removeNativeView);
    TMBScriptActions::target(b, "JSWindow_removeFromParent:", &TGUI::JSWindow_removeFromParent);
    TMBScriptActions::target(b, "JSWindow_show:", &TGUI::JSWindow_show);
    TMBScriptActions::target(b, "JSWindow_showBehind:", &TGUI::JSWindow_showBehind);
    TMBScriptActions::target(b, "JSWindow_hide:", &TGUI::JSWindow_hide, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_close:", &TGUI::JSWindow_close, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_setVisible:", &TGUI::JSWindow_setVisible);
    TMBScriptActions::target(b, "JSWindow_setContentVisible:", &TGUI::JSWindow_setContentVisible);
    TMBScriptActions::target(b, "JSWindow_startAnimation:", &TGUI::JSWindow_startAnimation);
    TMBScriptActions::target(b, "JSWindow_drag:", &TGUI::JSWindow_drag);
    // Events and exchange.
    TMBScriptActions::target(b, "JSWindow_addEventListener:", &TGUI::JSWindow_addEventListener, TMBArity { 2 });
    // The selector keeps this spelling, so a call must name the action removeEventLisenter to
    // reach it.
    TMBScriptActions::target(b, "JSWindow_removeEventLisenter:", &TGUI::JSWindow_removeEventLisenter, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_setcallbackid:", &TGUI::JSWindow_setcallbackid);
    TMBScriptActions::target(b, "JSWindow_evalJS:", &TGUI::JSWindow_evalJS, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_Sync_evalJSSync:", &TGUI::JSWindow_Sync_evalJSSync);
    TMBScriptActions::target(b, "JSWindow_postMessageToKavoNView:", &TGUI::JSWindow_postMessageToKavoNView, TMBArity { 2 });
    // syncExecMethod turns the action "__callNativeModuleSync" into this selector, hence the three
    // underscores.
    TMBScriptActions::target(b, "JSWindow_Sync___callNativeModuleSync:", &TGUI::JSWindow_Sync_callNativeModuleSync);
    // These are plain methods, not declared targets, so sendAsync and sendSync find nothing under
    // these selectors.
    b.method("canHandleKeyEvent:", &TGUI::canHandleKeyEvent);
    b.method("handleKeyEvent:withArgs:", &TGUI::handleKeyEvent);
    b.method("handleWebviewLoaded", &TGUI::handleWebviewLoaded);
    b.method("addKeyJsListenerCount:", &TGUI::addKeyJsListenerCount);
    b.method("resetJsListenerCount:", &TGUI::resetJsListenerCount);
    b.method("removeKeyJsListenerCount:", &TGUI::removeKeyJsListenerCount);
    b.property("addJsBackKeyHandleAfterLoad", &TGUI::addJsBackKeyHandleAfterLoad, &TGUI::setAddJsBackKeyHandleAfterLoad);
    // Queries.
    TMBScriptActions::target(b, "JSWindow_Sync_enumWindow:", &TGUI::JSWindow_Sync_enumWindow);
    TMBScriptActions::target(b, "JSWindow_Sync_getTopWebview:", &TGUI::JSWindow_Sync_getTopWebview);
    TMBScriptActions::target(b, "JSWindow_Sync_getLaunchWebview:", &TGUI::JSWindow_Sync_getLaunchWebview);
    TMBScriptActions::target(b, "JSWindow_Sync_getSecondWebview:", &TGUI::JSWindow_Sync_getSecondWebview);
    TMBScriptActions::target(b, "JSWindow_Sync_getDisplayWebview:", &TGUI::JSWindow_Sync_getDisplayWebview);
    TMBScriptActions::target(b, "JSWindow_Sync_currentWebview:", &TGUI::JSWindow_Sync_currentWebview);
    TMBScriptActions::target(b, "JSWindow_Sync_findWindowByName:", &TGUI::JSWindow_Sync_findWindowByName);
    TMBScriptActions::target(b, "JSWindow_Sync_getSubNViews:", &TGUI::JSWindow_Sync_getSubNViews);
    TMBScriptActions::target(b, "JSWindow_Sync_opener:", &TGUI::JSWindow_Sync_opener);
    TMBScriptActions::target(b, "JSWindow_Sync_opened:", &TGUI::JSWindow_Sync_opened);
    TMBScriptActions::target(b, "JSWindow_Sync_parent:", &TGUI::JSWindow_Sync_parent);
    TMBScriptActions::target(b, "JSWindow_Sync_children:", &TGUI::JSWindow_Sync_children);
    TMBScriptActions::target(b, "JSWindow_Sync_getSelfWindow:", &TGUI::JSWindow_Sync_getSelfWindow, TMBArity { 1 });
    TMBScriptActions::target(b, "JSWindow_Sync_getOption:", &TGUI::JSWindow_Sync_getOption);
    TMBScriptActions::target(b, "JSWindow_Sync_getUrl:", &TGUI::JSWindow_Sync_getUrl, TMBArity { 1 });
    TMBScriptActions::target(b, "JSWindow_Sync_getTitle:", &TGUI::JSWindow_Sync_getTitle, TMBArity { 1 });
    TMBScriptActions::target(b, "JSWindow_Sync_isVisible:", &TGUI::JSWindow_Sync_isVisible);
    TMBScriptActions::target(b, "JSWindow_Sync_isFullScreen:", &TGUI::JSWindow_Sync_isFullScreen);
    TMBScriptActions::target(b, "JSWindow_Sync_needTouchEvent:", &TGUI::JSWindow_Sync_needTouchEvent);
    TMBScriptActions::target(b, "JSWindow_Sync_getSafeAreaInsets:", &TGUI::JSWindow_Sync_getSafeAreaInsets);
    TMBScriptActions::target(b, "JSWindow_getMetrics:", &TGUI::JSWindow_getMetrics);
    TMBScriptActions::target(b, "JSWindow_checkRenderedContent:", &TGUI::JSWindow_checkRenderedContent);
    TMBScriptActions::target(b, "JSWindow_findViewById:", &TGUI::JSWindow_findViewById, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_getFavoriteOptions:", &TGUI::JSWindow_getFavoriteOptions);
    TMBScriptActions::target(b, "JSWindow_getShareOptions:", &TGUI::JSWindow_getShareOptions);
    TMBScriptActions::target(b, "JSWindow_setFavoriteOptions:", &TGUI::JSWindow_setFavoriteOptions);
    TMBScriptActions::target(b, "JSWindow_setShareOptions:", &TGUI::JSWindow_setShareOptions);
    // Content.
    TMBScriptActions::target(b, "JSWindow_setOption:", &TGUI::JSWindow_setOption, TMBArity { 1 });
    TMBScriptActions::target(b, "JSWindow_setSoftinputTemporary:", &TGUI::JSWindow_setSoftinputTemporary);
    TMBScriptActions::target(b, "JSWindow_updateSubNViews:", &TGUI::JSWindow_updateSubNViews);
    TMBScriptActions::target(b, "JSWindow_setCssText:", &TGUI::JSWindow_setCssText);
    TMBScriptActions::target(b, "JSWindow_setCssFile:", &TGUI::JSWindow_setCssFile);
    TMBScriptActions::target(b, "JSWindow_appendPreloadJsFile:", &TGUI::JSWindow_appendPreloadJsFile);
    TMBScriptActions::target(b, "JSWindow_setPreloadJsFile:", &TGUI::JSWindow_setPreloadJsFile);
    TMBScriptActions::target(b, "JSWindow_setBounce:", &TGUI::JSWindow_setBounce);
    TMBScriptActions::target(b, "JSWindow_resetBounce:", &TGUI::JSWindow_resetBounce);
    TMBScriptActions::target(b, "JSWindow_load:", &TGUI::JSWindow_load, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_loadData:", &TGUI::JSWindow_loadData, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_reload:", &TGUI::JSWindow_reload, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_stop:", &TGUI::JSWindow_stop, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_back:", &TGUI::JSWindow_back, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_forward:", &TGUI::JSWindow_forward, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_canBack:", &TGUI::JSWindow_canBack);
    TMBScriptActions::target(b, "JSWindow_canForward:", &TGUI::JSWindow_canForward);
    TMBScriptActions::target(b, "JSWindow_clear:", &TGUI::JSWindow_clear, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_overrideUrlLoading:", &TGUI::JSWindow_overrideUrlLoading, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_overrideResourceRequest:", &TGUI::JSWindow_overrideResourceRequest, TMBArity { 2 });
    TMBScriptActions::target(b, "JSWindow_test:", &TGUI::JSWindow_test, TMBArity { 2 });
    // Title bar and pull to refresh.
    TMBScriptActions::target(b, "JSWindow_setTitleNViewButtonBadge:", &TGUI::JSWindow_setTitleNViewButtonBadge);
    TMBScriptActions::target(b, "JSWindow_removeTitleNViewButtonBadge:", &TGUI::JSWindow_removeTitleNViewButtonBadge);
    TMBScriptActions::target(b, "JSWindow_showTitleNViewButtonRedDot:", &TGUI::JSWindow_showTitleNViewButtonRedDot);
    TMBScriptActions::target(b, "JSWindow_hideTitleNViewButtonRedDot:", &TGUI::JSWindow_hideTitleNViewButtonRedDot);
    TMBScriptActions::target(b, "JSWindow_setTitleNViewButtonStyle:", &TGUI::JSWindow_setTitleNViewButtonStyle);
    TMBScriptActions::target(b, "JSWindow_setTitleNViewSearchInputFocus:", &TGUI::JSWindow_setTitleNViewSearchInputFocus);
    TMBScriptActions::target(b, "JSWindow_setTitleNViewSearchInputText:", &TGUI::JSWindow_setTitleNViewSearchInputText);
    TMBScriptActions::target(b, "JSWindow_Sync_getTitleNViewSearchInputText:", &TGUI::JSWindow_Sync_getTitleNViewSearchInputText);
    TMBScriptActions::target(b, "JSWindow_beginPullToRefresh:", &TGUI::JSWindow_beginPullToRefresh);
    TMBScriptActions::target(b, "JSWindow_endPullToRefresh:", &TGUI::JSWindow_endPullToRefresh);
    TMBScriptActions::target(b, "JSWindow_setPullToRefresh:", &TGUI::JSWindow_setPullToRefresh);
    b.method("__getNativeView:", &TGUI::getNativeView);
    b.method("getNativeViewInExtras:forKey:", &TGUI::getNativeViewInExtras);
    b.method("getViewInstance:", &TGUI::getViewInstance);
    // The two animation-end methods expect the callback id as an NSString context; any other
    // context is ignored.
    b.method("animationDidEnd:finished:context:", &TGUI::animationDidEnd);
    b.method("webViewAnimationDidEnd:viewUUID:finished:context:", &TGUI::webViewAnimationDidEnd);
    b.method("drag_view:doAction:", &TGUI::drag_view);
}

TGUI::TGUI()
    // A created view is only let go: it stays wherever its page placed it.
    : m_pWindowAppendView(*this, [](TMBNView&) {})
{
}

TGUI::~TGUI()
{
    // Stops animation ends from reaching the plugin once it is gone. onOwnFrameWillClose does the
    // same earlier when its frame closes.
    TMBCoreAnimation::Instance()->unTrackDelegate(this);
    // Every observation of the plugin ends with it: events, interception, refresh and closes.
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Entry points.

bool TGUI::execMethod(Ref<TGMethod> method)
{
    // Calls arrive as [group, action, payload]. For a window group the payload itself is the
    // argument; otherwise it is [viewId, argument].
    runtime::CallArguments const args(*method);
    auto const action = args.string(1);
    if (!action)
        return false;
    // For example, ["NWindow", "show", p] sends "JSWindow_show:" to this plugin with p boxed.
    // ["NView", "draw", ["v1", q]] sends "draw:" to the created view v1 with q.
    if (isWindowGroup(args[0]))
        return sendAsync(this, formatted("JSWindow_", *action), foundation::box(args[2]));
    auto const P = args.array(2);
    auto const viewId = P.string(0);
    if (!viewId)
        return false;
    auto view = createdView(*viewId);
    // Returns false when m_pWindowAppendView does not know the view id or the view has no declared
    // target under the selector.
    return view && sendAsync(view.get(), formatted("", *action), foundation::box(P[1]));
}

TGUI::Data TGUI::syncExecMethod(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    auto const action = args.string(1);
    // Synchronous calls reach only the plugin itself; any other group or a missing action answers
    // nil.
    if (!isWindowGroup(args[0]) || !action)
        return nullptr;
    auto const selector = formatted("JSWindow_Sync_", *action);
    auto P = foundation::box(args[2]);
    // evalJSSync is sent from the calling thread even off the main thread, since it waits for the
    // main thread itself. Every other off-main query takes the hop below.
    if (dispatch::MainLoop::main().isMainThread() || *action == kWaitingSyncAction)
        return sendSync(this, selector, P);
    // Frames are the main thread's: a query from another thread reads them there.
    Data answer;
    // answer is captured by reference and read after the call, which relies on syncRunInMainThread
    // running the block before it returns.
    TMBCore::syncRunInMainThread([&] { answer = sendSync(this, selector, P); });
    return answer;
}

TGUI::Data TGUI::NViewsyncExecMethod(Ref<TGMethod> method)
{
    runtime::CallArguments const args(*method);
    auto const name = args.string(2);
    // The name must match one entry exactly, colon included, so "JSWindow_findViewById" without
    // its colon is refused with nil.
    if (!name || std::find(kNViewSyncMethods.begin(), kNViewSyncMethods.end(), *name) == kNViewSyncMethods.end())
        return nullptr;
    // Unlike syncExecMethod, the selector and its argument sit at indexes 2 and 3, and the name is
    // sent as given with no prefix.
    auto argument = foundation::box(args[3]);
    if (dispatch::MainLoop::main().isMainThread())
        return sendSync(this, *name, argument);
    Data answer;
    TMBCore::syncRunInMainThread([&] { answer = sendSync(this, *name, argument); });
    return answer;
}

// Answers at the end of animations.

void TGUI::answerShown(std::string const& callbackId)
{
    // An empty callback id means nobody waits, so nothing is sent.
    if (!callbackId.empty())
        toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK));
}

void TGUI::animationDidEnd(Ref<NSObject>, bool, Ref<NSObject> context)
{
    // The plain animation end answers with an OK status only, while the webview form below answers
    // with data.
    if (auto callbackId = objc::ref_cast<foundation::NSString>(context))
        answerShown(callbackId->string());
}

void TGUI::webViewAnimationDidEnd(std::string const& webviewId, std::string const& viewUUID, bool, Ref<NSObject> context)
{
    auto callbackId = objc::ref_cast<foundation::NSString>(context);
    if (!callbackId || callbackId->string().empty())
        return;
    // The success answer is {id: webviewId, target: {uuid: viewUUID}}, keyed by the runtime's
    // shared strings, so the page gets both the webview id and the view uuid.
    Value::Dictionary target { { std::string(g_tmb_string_uuid), viewUUID } };
    toSucessCallback(callbackId->string(),
        Value::Dictionary { { std::string(g_tmb_string_id), webviewId }, { std::string(g_tmb_string_target), target } }, true);
}

// Life cycle.

void TGUI::onOwnFrameWillClose()
{
    // Order matters: the show delegate is removed through the frame context before that context is
    // cleared below.
    if (auto own = JSFrameContext())
        own->winContext()->removeShowDelegate(this);
    // The page can no longer hear the ends of the shows it asked for.
    TMBCoreAnimation::Instance()->unTrackDelegate(this);
    // With both contexts cleared, windowStack, frameNamed and actionFrame return nil from here on.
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
    // A missing stack or a non-string id gives nil; otherwise the id goes to
    // getFrameByIDWithOutClosing as it stands.
    return stack && id.isString() ? stack->getFrameByIDWithOutClosing(id.asString()) : nullptr;
}

Ref<TMBCoreAppFrame> TGUI::actionFrame(Value const& id) const
{
    auto frame = frameNamed(id);
    // Frames of kind TMBCoreAppFrameKindSystem may be in the stack, but actionFrame answers nil
    // for them, just as for unknown ids.
    return frame && frame->belongTo() != TMBCoreAppFrameKindSystem ? frame : nullptr;
}

// Only views held by m_pWindowAppendView are found, and execMethod relies on this to route view
// calls.
Ref<TMBNView> TGUI::createdView(std::string const& viewId) const { return m_pWindowAppendView.find(viewId); }
