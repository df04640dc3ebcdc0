// Window actions: creation, composition, showing, hiding and closing.

#include "ui/window/tg_ui.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "runtime/app/h5_core_webview_create_options.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_nview.h"
#include "runtime/window/tmb_webview_group.h"
#include "ui/window/window_arguments.h"

#include <vector>

using foundation::Value;

namespace {

// Run mode in which pages may not open windows.
constexpr int kRunModeWithoutWindows = 1;
// The time used when P[1] is not an array; when it is, a missing time falls back to the frame's
// own duration instead.
constexpr float kDefaultShowSeconds = 0.3f;
// An append whose first own argument equals this kind joins a webview group to a parent, rather
// than placing a view in a frame.
constexpr char kGroupKind[] = "WebviewGroup";

// Boxes the callback id as the show's context, which the stack hands back to the plugin as
// delegate when the show ends; null when no id was given.
Ref<NSObject> contextOf(std::optional<std::string> const& callbackId)
{
    return callbackId ? Ref<NSObject>(foundation::NSString::create(*callbackId)) : nullptr;
}

}

// Creation.

void TGUI::JSWindow_NWindow(Arg arg)
{
    // Only this script entry checks the run mode; JSWindow_createGroup calls the two-argument form
    // directly.
    auto engine = TMBCore::Instance();
    if (engine && engine->runMode() == kRunModeWithoutWindows)
        return;
    JSWindow_NWindow(std::move(arg), true);
}

Ref<TMBCoreAppFrame> TGUI::JSWindow_NWindow(Arg arg, bool immediatelyLoad)
{
    ui::WindowArguments const P(arg);
    auto app = appContext();
    auto caller = JSFrameContext();
    // Needs the target id and the own arguments, an app and a calling frame; an ambiguous target
    // id creates nothing.
    if (P.count() < 2 || !app || !caller || ui::isAmbiguousId(P.target()))
        return nullptr;
    // Own arguments: [url, styles, callback id, base URL, extras].
    auto const own = P.own();
    auto const url = own.string(0);
    auto const& styles = own[1];
    auto const callbackId = own.string(2);
    auto const baseURL = own.string(3);
    Value extras;
    if (own[4].isDictionary()) {
        extras = own[4];
        // The id key is dropped from the extras before they become the frame's user data.
        extras.remove(g_tmb_string_id);
    }

    auto options = H5CoreWebviewCreateOptins::createOptions();
    // The base URL is taken one level up; without one it is empty.
    options->setBaseUrl(baseURL ? JTPathUtil::getUpOneLevelUrl(*baseURL) : std::string());
    options->setUUID(P.target().asString());
    options->setName({});
    options->setStyels(styles.asDictionary());
    // The calling page's frame becomes the opener, and the callback below is stored under that
    // same frame id, which is the key event delivery looks up for this page.
    options->setOpenedWebviewId(caller->frameID());
    options->setImmediatelyLoad(immediatelyLoad);
    auto frame = app->createWebview(url.value_or(""), options);
    if (!frame)
        return nullptr;
    frame->setUserData(extras);
    if (callbackId)
        frame->callBackHash().set(caller->frameID(), *callbackId);
    return frame;
}

void TGUI::JSWindow_createGroup(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto stack = windowStack();
    auto caller = JSFrameContext();
    // The group id is P[0], and the own arguments are [members, group styles, callback id]. Each
    // member is itself a full P for JSWindow_NWindow.
    auto const groupId = P.all().string(0);
    if (!stack || !caller || !groupId || ui::isAmbiguousId(*groupId) || !P.all()[1].isArray())
        return;
    auto const own = P.own();
    auto const members = own.array(0);
    std::vector<Ref<TMBCoreAppFrame>> frames;
    for (std::size_t i = 0; i < members.count(); ++i) {
        // Members are created without loading at once; a member that fails is skipped, so the
        // group may hold fewer frames than were listed.
        if (auto frame = JSWindow_NWindow(foundation::box(members[i]), false))
            frames.push_back(std::move(frame));
    }
    if (auto const callbackId = own.string(2))
        caller->callBackHash().set(*groupId, *callbackId);
    stack->createWebviewGroup(own[1].asDictionary(), *groupId, frames);
}

void TGUI::JSWindow_setSelectIndex(Arg arg)
{
    ui::WindowArguments const P(arg);
    // A missing index reads as -1 and does nothing.
    auto const index = P.own().integer(0, -1);
    auto const groupId = P.all().string(0);
    auto stack = windowStack();
    if (index == -1 || !stack || !groupId)
        return;
    if (auto group = stack->getWebviewGroupByID(*groupId))
        group->setSelectIndex(index);
}

// Composition.

void TGUI::JSWindow_append(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto stack = windowStack();
    if (!stack)
        return;
    // Own arguments: [kind, child id].
    auto const kind = P.own().string(0);
    auto const childId = P.own().string(1).value_or("");
    if (kind == kGroupKind) {
        if (auto const parentId = P.all().string(0))
            stack->appendWebviewGroup(childId, *parentId);
        return;
    }
    auto parent = frameNamed(P.target());
    // Views created by this page are looked up first, then frames of the stack that are not
    // closing.
    Ref<uikit::UIView> child = createdView(childId);
    if (!child)
        child = stack->getFrameByIDWithOutClosing(childId);
    if (!child)
        return;
    // A child that is already in a superview is moved only when it is a top-level frame. It is
    // detached from the stack before the parent is checked, so with a missing target it ends up
    // detached and placed nowhere.
    if (child->superview()) {
        auto childFrame = objc::ref_cast<TMBCoreAppFrame>(child);
        if (!childFrame || childFrame->parent())
            return;
        stack->removeFrameFromParent(childFrame);
    }
    if (!parent)
        return;
    parent->appendNView(child, childId);
    // Layout is requested only if appendNView actually attached the child.
    if (child->superview())
        parent->setNeedsLayout();
}

namespace {

// Relayout happens only when a view with that id was really removed.
void removeFromFrame(TMBCoreAppFrame* frame, std::optional<std::string> const& viewId)
{
    if (frame && viewId && frame->removedNViewById(*viewId))
        frame->layoutApplyOptions();
}

}

void TGUI::JSWindow_remove(Arg arg)
{
    ui::WindowArguments const P(arg);
    // JSWindow_remove reads the view id from own[0], while JSWindow_removeNativeView reads it from
    // own[1].
    removeFromFrame(frameNamed(P.target()).get(), P.own().string(0));
}

void TGUI::JSWindow_removeNativeView(Arg arg)
{
    ui::WindowArguments const P(arg);
    removeFromFrame(frameNamed(P.target()).get(), P.own().string(1));
}

void TGUI::JSWindow_removeFromParent(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto parent = frame ? frame->parent() : nullptr;
    // A frame that is its own parent is left alone.
    if (parent && parent != frame)
        parent->removedNView(frame);
}

// Showing.

void TGUI::showAnimated(Ref<TMBCoreAppFrame> const& frame, std::optional<std::string> const& type, float seconds,
    Ref<TMBCoreAppFrame> const& assignFrame, std::optional<std::string> const& callbackId)
{
    // The plugin is the show's delegate; its context carries the callback id that gets answered
    // when the animation ends.
    windowStack()->showFrame(frame, type.value_or(""), seconds, assignFrame, nullptr, Ref<NSObject>(this), contextOf(callbackId));
}

void TGUI::JSWindow_show(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = actionFrame(P.target());
    auto stack = windowStack();
    if (!frame || !stack)
        return;
    // A launch frame in a superview is detached first, so it takes the animated branch below.
    if (frame->superview() && frame->belongTo() == TMBCoreAppFrameKindLaunch)
        frame->removeFromSuperview();

    std::optional<std::string> type;
    std::optional<std::string> name;
    std::optional<std::string> callbackId;
    float seconds = kDefaultShowSeconds;
    auto const own = P.own();
    // When P[1] is an array, the own arguments are [type, milliseconds, name, callback id,
    // extras]. The extras may name a capture view, which is unhidden here.
    if (P.all()[1].isArray()) {
        type = own.string(0);
        seconds = ui::secondsFromMilliseconds(own[1], true).value_or(static_cast<float>(frame->duration()));
        name = own.string(2);
        callbackId = own.string(3);
        if (own[4].isDictionary()) {
            if (auto capture = attachCaptureView(*frame, own[4]); capture && capture->isHidden())
                capture->setHidden(false);
        }
    }
    // The frame named by the show (or by the empty name) is passed on as the assign frame.
    auto assignFrame = stack->getFrameByName(name.value_or(""));

    // A frame that is already showing is re-shown without animation and answered at once, unless
    // the stack delays its show. A hidden or detached frame is unhidden and shown animated, and
    // its answer comes from the end of the animation.
    if (frame->superview() && !frame->isHidden()) {
        frame->removeFromSuperview();
        stack->showFrame(frame);
        if (!stack->delayShowFrame(frame))
            answerShown(callbackId.value_or(""));
    } else {
        if (frame->superview())
            frame->removeFromSuperview();
        frame->setHidden(false);
        showAnimated(frame, type, seconds, assignFrame, callbackId);
    }
    frame->setNeedsDisplay();
}

void TGUI::JSWindow_showBehind(Arg arg)
{
    ui::WindowArguments const P(arg);
    // Own[1] is the id of the frame to show behind; own[0] is not read here.
    auto const behindId = P.own().string(1);
    auto frame = frameNamed(P.target());
    auto stack = windowStack();
    if (!behindId || !frame || !stack)
        return;
    if (frame->superview())
        stack->removeFrameFromParent(frame);
    // The frame is shown with type none, zero seconds and no delegate, so no callback answers this
    // show.
    stack->showFrame(frame, std::string(g_tmb_string_none), 0.0, nullptr, stack->getFrameByIDWithOutClosing(*behindId), nullptr, nullptr);
}

// Hiding and closing.

void TGUI::hideOrClose(Arg arg, bool close)
{
    ui::WindowArguments const P(arg);
    // Exactly two: the door turns fewer away.
    if (P.count() > 2)
        return;
    auto frame = actionFrame(P.target());
    auto stack = windowStack();
    if (!frame || !stack)
        return;
    // Own arguments: [type, milliseconds, extras]. Without a valid time, the frame's duration is
    // used.
    double seconds = frame->duration();
    std::optional<std::string> type;
    auto const own = P.own();
    if (P.all()[1].isArray()) {
        type = own.string(0);
        if (auto given = ui::secondsFromMilliseconds(own[1], false))
            seconds = *given;
        if (own.has(2))
            attachCaptureView(*frame, own[2]);
    }
    if (!close) {
        stack->hideFrame(frame, type.value_or(""), seconds);
        return;
    }
    // Layout is stopped on both the frame and its web engine before the close animation starts.
    frame->setPreventLayout(true);
    frame->webEngine()->setPreventLayout(true);
    stack->closeFrame(frame, type.value_or(""), seconds);
}

void TGUI::JSWindow_hide(Arg arg) { hideOrClose(std::move(arg), false); }

void TGUI::JSWindow_close(Arg arg) { hideOrClose(std::move(arg), true); }

void TGUI::JSWindow_setVisible(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto stack = windowStack();
    auto const& visible = P.own()[0];
    // The visibility must be a number; the frame stays and the stack is told to set it.
    if (frame && stack && visible.isNumber())
        stack->setFrame(frame, visible.asBool());
}

void TGUI::JSWindow_setContentVisible(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto const& visible = P.own()[0];
    // Only the engine's webview is hidden or shown; the frame itself keeps its state.
    if (frame && visible.isNumber())
        frame->webEngine()->webview()->setHidden(!visible.asBool());
}

void TGUI::JSWindow_startAnimation(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto stack = windowStack();
    if (!stack || !P.all()[1].isArray())
        return;
    // Own[0] and own[1] go to the stack unchanged and own[3] is the callback id; own[2] is not
    // read.
    auto const own = P.own();
    stack->animationWithWebview(own[0], own[1], Ref<NSObject>(this), contextOf(own.string(3)));
}

void TGUI::JSWindow_drag(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto stack = windowStack();
    // The window id is P[0]; the first four own values pass to the stack unchanged.
    auto const windowId = P.all().string(0);
    if (!stack || !windowId || !P.all()[1].isArray())
        return;
    auto const own = P.own();
    stack->dragWebview(*windowId, own[0], own[1], own[2], own[3]);
}

void TGUI::drag_view(Ref<NSObject> view, int action)
{
    auto stack = windowStack();
    auto frame = objc::ref_cast<TMBCoreAppFrame>(view);
    // A view that is not a frame is forwarded to its own drag_view:doAction: when it has one.
    // Codes other than 2, 3 and 4 change nothing.
    if (!frame) {
        if (view && view->respondsToSelector("drag_view:doAction:"))
            objc::send(view, "drag_view:doAction:", view, action);
        return;
    }
    if (!stack)
        return;
    switch (action) {
    case DragActionShow:
        // Show after a drag: the frame is unhidden, detached and re-shown without animation or
        // callback.
        frame->setHidden(false);
        frame->removeFromSuperview();
        stack->showFrame(frame);
        break;
    case DragActionHide:
        stack->hideFrame(frame, std::string(), 0.0);
        break;
    case DragActionClose:
        stack->closeFrame(frame, std::string(), 0.0);
        break;
    default:
        break;
    }
}
