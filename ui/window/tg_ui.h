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
// itself (window_arguments.h). Failures are silent: nothing happens and nothing is answered.
//
// Created views: JSWindow_createView: makes a TMBNView of the class that the app's feature "UI"
// names for the type (its `extends`) and keeps it under its id until the plugin goes; a later
// view under the same id replaces the entry only. JSWindow_append: places it.
//
// Animations: the plugin is the delegate of the window stack's shows; at the end it answers
// the callback id that the show carried (TMBCoreAnimation reports the end, and forgets the
// plugin when it goes).
//
// Frame close: the runtime tells every plugin of the app about every frame that starts
// closing; this plugin acts only for its own frame: it leaves that frame's show delegates and
// drops its frame and app, so later calls find nothing.
//
// C++ cannot spell names that begin with two underscores: "__getNativeView:" is getNativeView,
// "__JSWindow_NWindow:withImmediatelyLoad:" the two-argument JSWindow_NWindow.
//
// Threading: main thread, except the synchronous entries, which run on the script's thread and
// only read. Lifetime: its frame owns the plugin; created views live as long as the plugin.

#include "platform/foundation/ns_data.h"
#include "platform/foundation/value.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/plugin/tg_plugin.h"

#include <map>
#include <optional>
#include <string>

class TMBAppWindowStack;
class TMBCoreAppFrame;
class TMBNView;
namespace uikit {
class UIView;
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

    TGUI() = default;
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
    void onAppFrameWillClose(Ref<TMBCoreAppFrame> frame) override;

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

    std::map<std::string, Ref<TMBNView>> m_pWindowAppendView;
};
