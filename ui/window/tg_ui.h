#pragma once

// The windows plugin: page scripts create, compose, show, hide and close the app's frames and
// the native views laid over them.
//
// Entry points (the runtime sends each with one TGMethod):
//   execMethod:           [group, action, P]. Group "UI", "NWindow" or "WebviewGroup": the
//                         plugin's "JSWindow_<action>:" with P. Any other group: the method
//                         "<action>:" of the view created under P[0], with P[1]. Answers whether
//                         a method ran (the runtime drops that answer).
//   syncExecMethod:       [group, action, P]: the answer of "JSWindow_Sync_<action>:" with P for
//                         the three groups, else nil.
//   NViewsyncExecMethod:  [_, _, method name, argument]: the answer of the plugin's method of
//                         that name with the argument, or nil.
// Targets are found by selector at run time: an asynchronous target takes one object and
// returns nothing, a synchronous one returns data (Ref<NSData>); a method of another shape, or
// one that raises, counts as missing. Every action reads P = [target id, [its own arguments]]
// itself (window_arguments.h); one that needs more of P than it got is turned away at the door
// (TMBArity). Failures are silent: nothing happens and nothing is answered.
//
// Created views: JSWindow_createView: makes a TMBNView of the class that the app's feature "UI"
// names for the type (its `extends`) and keeps it under its id for the page
// (runtime/plugin/script_objects.h) until the page starts closing or the plugin goes, when the
// plugin only lets go of it; a later view under the same id replaces the entry only. Either way
// a view stays where JSWindow_append: placed it.
//
// Animations: the plugin is the delegate of the window stack's shows; at the end it answers
// the callback id that the show carried (TMBCoreAnimation reports the end, and forgets the
// plugin when its page starts closing or it goes).
//
// Frame close: when its own frame starts closing, the plugin leaves that frame's show delegates
// and the animator and drops its frame and app, so later calls find nothing.
//
// Events (tg_ui_events.cpp, window_event_table.h): a page listens to a window's events by name;
// the first listener of a name makes the plugin observe that event's runtime notifications,
// which lasts as long as the plugin. An event of window W reaches the page through the callback
// id that W's callBackHash keeps for the page's frame, once per registration of W, and only when
// W belongs to the plugin's app (every delivery checks, also those whose ids scripts choose).
// The page's pull-to-refresh and URL-override callbacks are listeners per window id
// (runtime/plugin/event_listeners.h, the latest of each), answered in the page when that window
// of the app ends a refresh or has a URL overridden. A window's registrations go when it has
// closed, after its "close" reached the listeners (a window of another app closing under the
// same id leaves them); its callback entries go with it. The back key comes through the page's
// own frame's key-event relay.
//
// Script exchange (tg_ui_exchange.cpp): evalJS runs a script text in another window;
// evalJSSync, off the main thread, waits up to 20 seconds for the value; messages and
// synchronous module calls go to page-framework pages.
//
// Queries (tg_ui_queries.cpp) describe windows as {"uuid", "id", "extras"}; content and title-bar
// actions (tg_ui_content.cpp, tg_ui_title_bar.cpp) hand decoded values to the frame, its web
// engine or the app.
//
// C++ cannot spell names that begin with two underscores: "__getNativeView:" is getNativeView,
// "__JSWindow_NWindow:withImmediatelyLoad:" the two-argument JSWindow_NWindow,
// "JSWindow_Sync___callNativeModuleSync:" JSWindow_Sync_callNativeModuleSync.
//
// Threading: main thread, except the synchronous entries, which run on the script's thread and
// only read. Lifetime: its frame owns the plugin.

#include "platform/foundation/ns_data.h"
#include "platform/foundation/value.h"
#include "runtime/plugin/event_listeners.h"
#include "runtime/plugin/script_objects.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/window/tmb_nview.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TMBAppWindowStack;
class TMBCoreAppFrame;
namespace foundation {
struct NSNotification;
}
namespace uikit {
class UIView;
}
namespace ui {
struct WindowEvent;
}

class TGUI : public TGPlugin {
    OBJC_CLASS(TGUI, TGPlugin)
public:
    using Data = Ref<foundation::NSData>;
    // The boxed P of an action (any object: actions check its shape themselves).
    using Arg = Ref<NSObject>;

    // Drag end codes of drag_view:doAction:.
    enum DragAction : int {
        DragActionShow = 2,
        DragActionHide = 3,
        DragActionClose = 4,
    };

    static void defineMethods(objc::ClassBuilder<TGUI>&);

    TGUI();
    ~TGUI() override;

    // Entry points.
    bool execMethod(Ref<TGMethod>);
    Data syncExecMethod(Ref<TGMethod>);
    Data NViewsyncExecMethod(Ref<TGMethod>);

    // Creation.
    void JSWindow_createView(Arg);
    void JSWindow_NWindow(Arg);
    // "__JSWindow_NWindow:withImmediatelyLoad:": the new frame, or null.
    Ref<TMBCoreAppFrame> JSWindow_NWindow(Arg P, bool immediatelyLoad);
    void JSWindow_createGroup(Arg);
    void JSWindow_setSelectIndex(Arg);
    // Composition.
    void JSWindow_append(Arg);
    void JSWindow_remove(Arg);
    void JSWindow_appendNativeView(Arg);
    void JSWindow_removeNativeView(Arg);
    void JSWindow_removeFromParent(Arg);
    // Showing, hiding, closing.
    void JSWindow_show(Arg);
    void JSWindow_showBehind(Arg);
    void JSWindow_hide(Arg);
    void JSWindow_close(Arg);
    void JSWindow_setVisible(Arg);
    void JSWindow_setContentVisible(Arg);
    void JSWindow_startAnimation(Arg);
    void JSWindow_drag(Arg);

    // Events and the back key.
    void JSWindow_addEventListener(Arg);
    void JSWindow_removeEventLisenter(Arg);
    void JSWindow_setcallbackid(Arg);
    bool canHandleKeyEvent(std::string const& name);
    bool handleKeyEvent(int keyType, Ref<NSObject> arguments);
    void handleWebviewLoaded();
    void addKeyJsListenerCount(std::string const& name);
    void resetJsListenerCount(std::string const& name);
    void removeKeyJsListenerCount(std::string const& name);
    bool addJsBackKeyHandleAfterLoad() const { return _addJsBackKeyHandleAfterLoad; }
    void setAddJsBackKeyHandleAfterLoad(bool value) { _addJsBackKeyHandleAfterLoad = value; }
    // Test face: the listener count of a key event, nullopt without an entry.
    std::optional<int> keyListenerCount(std::string const& name) const;
    // Test face: the window ids listening to an event, in order.
    std::vector<std::string> listenersOf(std::string const& eventName) const;

    // Script exchange.
    void JSWindow_evalJS(Arg);
    Data JSWindow_Sync_evalJSSync(Arg);
    void JSWindow_postMessageToKavoNView(Arg);
    Data JSWindow_Sync_callNativeModuleSync(Arg);

    // Queries.
    Data JSWindow_Sync_enumWindow(Arg);
    Data JSWindow_Sync_getTopWebview(Arg);
    Data JSWindow_Sync_getLaunchWebview(Arg);
    Data JSWindow_Sync_getSecondWebview(Arg);
    Data JSWindow_Sync_getDisplayWebview(Arg);
    Data JSWindow_Sync_currentWebview(Arg);
    Data JSWindow_Sync_findWindowByName(Arg);
    Data JSWindow_Sync_getSubNViews(Arg);
    Data JSWindow_Sync_opener(Arg);
    Data JSWindow_Sync_opened(Arg);
    Data JSWindow_Sync_parent(Arg);
    Data JSWindow_Sync_children(Arg);
    Data JSWindow_Sync_getSelfWindow(Arg);
    Data JSWindow_Sync_getOption(Arg);
    Data JSWindow_Sync_getUrl(Arg);
    Data JSWindow_Sync_getTitle(Arg);
    Data JSWindow_Sync_isVisible(Arg);
    Data JSWindow_Sync_isFullScreen(Arg);
    Data JSWindow_Sync_needTouchEvent(Arg);
    Data JSWindow_Sync_getSafeAreaInsets(Arg);
    void JSWindow_getMetrics(Arg);
    void JSWindow_checkRenderedContent(Arg);
    Data JSWindow_findViewById(Arg);
    Data JSWindow_getFavoriteOptions(Arg);
    Data JSWindow_getShareOptions(Arg);
    void JSWindow_setFavoriteOptions(Arg);
    void JSWindow_setShareOptions(Arg);
    // "warp:withName:withParam:": the window descriptor.
    static foundation::Value warp(std::string const& uuid, std::string const& name, foundation::Value const& param);

    // Content.
    void JSWindow_setOption(Arg);
    void JSWindow_setSoftinputTemporary(Arg);
    void JSWindow_updateSubNViews(Arg);
    void JSWindow_setCssText(Arg);
    void JSWindow_setCssFile(Arg);
    void JSWindow_appendPreloadJsFile(Arg);
    void JSWindow_setPreloadJsFile(Arg);
    void JSWindow_setBounce(Arg);
    void JSWindow_resetBounce(Arg);
    void JSWindow_load(Arg);
    void JSWindow_loadData(Arg);
    void JSWindow_reload(Arg);
    void JSWindow_stop(Arg);
    void JSWindow_back(Arg);
    void JSWindow_forward(Arg);
    void JSWindow_canBack(Arg);
    void JSWindow_canForward(Arg);
    void JSWindow_clear(Arg);
    void JSWindow_overrideUrlLoading(Arg);
    void JSWindow_overrideResourceRequest(Arg);
    void JSWindow_test(Arg);
    // Title bar, search input and pull to refresh.
    void JSWindow_setTitleNViewButtonBadge(Arg);
    void JSWindow_removeTitleNViewButtonBadge(Arg);
    void JSWindow_showTitleNViewButtonRedDot(Arg);
    void JSWindow_hideTitleNViewButtonRedDot(Arg);
    void JSWindow_setTitleNViewButtonStyle(Arg);
    void titleNViewButtonCom(foundation::Value const& P, int code);
    void JSWindow_setTitleNViewSearchInputFocus(Arg);
    void JSWindow_setTitleNViewSearchInputText(Arg);
    Data JSWindow_Sync_getTitleNViewSearchInputText(Arg);
    void JSWindow_beginPullToRefresh(Arg);
    void JSWindow_endPullToRefresh(Arg);
    void JSWindow_setPullToRefresh(Arg);

    // Native views of other plugins.
    Ref<uikit::UIView> getNativeView(std::string const& viewId);
    // The view named by the "__uuid__" of the dictionary under the key (extras boxed).
    Ref<uikit::UIView> getNativeViewInExtras(Ref<NSObject> extras, std::string const& key);
    // The class name configured for a view type; empty for none.
    std::string getViewInstance(std::string const& type);
    // The view created under an id.
    Ref<TMBNView> createdView(std::string const& viewId) const;

    // From the runtime.
    void animationDidEnd(Ref<NSObject> frame, bool finished, Ref<NSObject> context);
    void webViewAnimationDidEnd(std::string const& webviewId, std::string const& viewUUID, bool finished, Ref<NSObject> context);
    void drag_view(Ref<NSObject> view, int action);
    void onOwnFrameWillClose() override;

private:
    // The registered "execMethod:", an asynchronous action without answer.
    void execMethodAction(Ref<TGMethod> method) { execMethod(std::move(method)); }

    Ref<TMBAppWindowStack> windowStack() const;
    Ref<TMBCoreAppFrame> frameNamed(foundation::Value const& id) const;
    // A frame that window actions may touch (not a system frame).
    Ref<TMBCoreAppFrame> actionFrame(foundation::Value const& id) const;
    void answerShown(std::string const& callbackId);
    // The capture view named in the extras, taken from the runtime's tracking and laid over
    // the frame when it is nowhere yet.
    Ref<uikit::UIView> attachCaptureView(TMBCoreAppFrame& frame, foundation::Value const& extras);
    void showAnimated(Ref<TMBCoreAppFrame> const& frame, std::optional<std::string> const& type, float seconds,
        Ref<TMBCoreAppFrame> const& assignFrame, std::optional<std::string> const& callbackId);
    void hideOrClose(Arg, bool close);

    // Events.
    void observe(ui::WindowEvent const& event);
    void handleWindowEvent(ui::WindowEvent const& event, foundation::NSNotification const& notification);
    // Sends {"evt", "args"} to each registration of the window, through the callback id its
    // frame keeps for this page (or under `callbackKey` when given).
    void deliverToListeners(std::string_view eventName, std::string const& windowId, TMBCoreAppFrame* frame,
        std::optional<foundation::Value> const& args, std::optional<std::string> const& callbackKey = std::nullopt);
    bool belongsToApp(NSObject const* frameApp) const;
    void observeFrameCloses();
    void forgetWindow(std::string const& windowId);
    void handleRefreshEnd(TMBCoreAppFrame& frame);
    void handleOverrideUrlLoading(TMBCoreAppFrame& frame, foundation::Value const& userInfo);
    // The frame for a query, read on the main thread.
    Ref<TMBCoreAppFrame> frameByID(foundation::Value const& id) const;
    Data describe(TMBCoreAppFrame const* frame) const;
    bool isDrovelApp() const;

    // Event name to the window ids listened to, once per registration. A name's entry stays
    // once made: its first registration started the observation of its notifications.
    std::map<std::string, std::vector<std::string>> _eventListeners;
    std::optional<std::map<std::string, int>> _keyEventCallback;
    runtime::ScriptObjects<TMBNView> m_pWindowAppendView;
    // By window id.
    runtime::EventListeners m_pRefeshCBTrack { *this, { .perEvent = runtime::EventListeners::PerEvent::One } };
    runtime::EventListeners _overrideUrlListeners { *this, { .perEvent = runtime::EventListeners::PerEvent::One } };
    bool _addJsBackKeyHandleAfterLoad { false };
    bool m_observesCloses { false };
    bool m_observesRefreshEnds { false };
    bool m_observesUrlOverrides { false };
};
