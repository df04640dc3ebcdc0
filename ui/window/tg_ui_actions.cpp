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
#include "runtime/arguments/tg_plugin_param_helper.h"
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
constexpr float kDefaultShowSeconds = 0.3f;
constexpr char kGroupKind[] = "WebviewGroup";

Ref<NSObject> contextOf(std::optional<std::string> const& callbackId)
{
    return callbackId ? Ref<NSObject>(foundation::NSString::create(*callbackId)) : nullptr;
}

}

// Creation.

void TGUI::JSWindow_NWindow(Arg arg)
{
    auto engine = TMBCore::Instance();
    if (engine && engine->runMode() == kRunModeWithoutWindows)
        return;
    JSWindow_NWindow(std::move(arg), true);
}

Ref<TMBCoreAppFrame> TGUI::JSWindow_NWindow(Arg arg, bool immediatelyLoad)
{
    Value const P = foundation::unbox(arg);
    auto app = appContext();
    auto caller = JSFrameContext();
    if (P.size() < 2 || !app || !caller)
        return nullptr;
    auto const& own = P[1];
    auto const url = ui::stringAt(own, 0);
    auto const& styles = own[1];
    auto const callbackId = ui::stringAt(own, 2);
    auto const baseURL = ui::stringAt(own, 3);
    Value extras;
    if (own.size() >= 5 && own[4].isDictionary()) {
        extras = own[4];
        extras.remove(g_tmb_string_id);
    }

    auto options = H5CoreWebviewCreateOptins::createOptions();
    options->setBaseUrl(baseURL ? JTPathUtil::getUpOneLevelUrl(*baseURL) : std::string());
    options->setUUID(P[0].asString());
    options->setName({});
    options->setStyels(styles.asDictionary());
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
    Value const P = foundation::unbox(arg);
    auto stack = windowStack();
    auto caller = JSFrameContext();
    auto const groupId = ui::stringAt(P, 0);
    if (!stack || !caller || !groupId || !P[1].isArray())
        return;
    auto const& own = P[1];
    std::vector<Ref<TMBCoreAppFrame>> frames;
    for (auto const& member : own[0].asArray()) {
        if (auto frame = JSWindow_NWindow(foundation::box(member), false))
            frames.push_back(std::move(frame));
    }
    if (own[2].isString())
        caller->callBackHash().set(*groupId, own[2]);
    stack->createWebviewGroup(own[1].asDictionary(), *groupId, frames);
}

void TGUI::JSWindow_setSelectIndex(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto const index = TGPluginParamHelper::getIntValue(P[1][0], -1);
    auto stack = windowStack();
    if (index == -1 || !stack || !P[0].isString())
        return;
    if (auto group = stack->getWebviewGroupByID(P[0].asString()))
        group->setSelectIndex(index);
}

// Composition.

void TGUI::JSWindow_append(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto stack = windowStack();
    if (P.size() < 2 || !stack)
        return;
    auto const kind = ui::stringAt(P[1], 0);
    auto const childId = ui::stringAt(P[1], 1).value_or("");
    if (kind == kGroupKind) {
        if (P[0].isString())
            stack->appendWebviewGroup(childId, P[0].asString());
        return;
    }
    auto parent = frameNamed(P[0]);
    Ref<uikit::UIView> child = createdView(childId);
    if (!child)
        child = stack->getFrameByIDWithOutClosing(childId);
    if (!child)
        return;
    if (child->superview()) {
        auto childFrame = objc::ref_cast<TMBCoreAppFrame>(child);
        if (!childFrame || childFrame->parent())
            return;
        stack->removeFrameFromParent(childFrame);
    }
    if (!parent)
        return;
    parent->appendNView(child, childId);
    if (child->superview())
        parent->setNeedsLayout();
}

namespace {

void removeFromFrame(TMBCoreAppFrame* frame, Value const& viewId)
{
    if (frame && viewId.isString() && frame->removedNViewById(viewId.asString()))
        frame->layoutApplyOptions();
}

}

void TGUI::JSWindow_remove(Arg arg)
{
    Value const P = foundation::unbox(arg);
    removeFromFrame(frameNamed(P[0]).get(), P[1][0]);
}

void TGUI::JSWindow_removeNativeView(Arg arg)
{
    Value const P = foundation::unbox(arg);
    removeFromFrame(frameNamed(P[0]).get(), P[1][1]);
}

void TGUI::JSWindow_removeFromParent(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = frameNamed(P[0]);
    auto parent = frame ? frame->parent() : nullptr;
    if (parent && parent != frame)
        parent->removedNView(frame);
}

// Showing.

void TGUI::showAnimated(Ref<TMBCoreAppFrame> const& frame, std::optional<std::string> const& type, float seconds,
    Ref<TMBCoreAppFrame> const& assignFrame, std::optional<std::string> const& callbackId)
{
    windowStack()->showFrame(frame, type.value_or(""), seconds, assignFrame, nullptr, Ref<NSObject>(this), contextOf(callbackId));
}

void TGUI::JSWindow_show(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = actionFrame(P[0]);
    auto stack = windowStack();
    if (!frame || !stack)
        return;
    if (frame->superview() && frame->belongTo() == TMBCoreAppFrameKindLaunch)
        frame->removeFromSuperview();

    std::optional<std::string> type;
    std::optional<std::string> name;
    std::optional<std::string> callbackId;
    float seconds = kDefaultShowSeconds;
    auto const& own = P[1];
    if (own.isArray()) {
        type = ui::stringAt(own, 0);
        seconds = ui::secondsFromMilliseconds(own[1], true).value_or(static_cast<float>(frame->duration()));
        name = ui::stringAt(own, 2);
        if (own.size() >= 4)
            callbackId = ui::stringAt(own, 3);
        if (own[4].isDictionary()) {
            if (auto capture = attachCaptureView(*frame, own[4]); capture && capture->isHidden())
                capture->setHidden(false);
        }
    }
    auto assignFrame = stack->getFrameByName(name.value_or(""));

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
    Value const P = foundation::unbox(arg);
    auto const behindId = ui::stringAt(P[1], 1);
    auto frame = frameNamed(P[0]);
    auto stack = windowStack();
    if (!behindId || !frame || !stack)
        return;
    if (frame->superview())
        stack->removeFrameFromParent(frame);
    stack->showFrame(frame, std::string(g_tmb_string_none), 0.0, nullptr, stack->getFrameByIDWithOutClosing(*behindId), nullptr, nullptr);
}

// Hiding and closing.

void TGUI::hideOrClose(Arg arg, bool close)
{
    Value const P = foundation::unbox(arg);
    if (!P.isArray() || P.size() != 2)
        return;
    auto frame = actionFrame(P[0]);
    auto stack = windowStack();
    if (!frame || !stack)
        return;
    double seconds = frame->duration();
    std::optional<std::string> type;
    auto const& own = P[1];
    if (own.isArray()) {
        type = ui::stringAt(own, 0);
        if (auto given = ui::secondsFromMilliseconds(own[1], false))
            seconds = *given;
        if (own.size() >= 3)
            attachCaptureView(*frame, own[2]);
    }
    if (!close) {
        stack->hideFrame(frame, type.value_or(""), seconds);
        return;
    }
    frame->setPreventLayout(true);
    frame->webEngine()->setPreventLayout(true);
    stack->closeFrame(frame, type.value_or(""), seconds);
}

void TGUI::JSWindow_hide(Arg arg) { hideOrClose(std::move(arg), false); }

void TGUI::JSWindow_close(Arg arg) { hideOrClose(std::move(arg), true); }

void TGUI::JSWindow_setVisible(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = frameNamed(P[0]);
    auto stack = windowStack();
    if (frame && stack && P[1][0].isNumber())
        stack->setFrame(frame, P[1][0].asBool());
}

void TGUI::JSWindow_setContentVisible(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = frameNamed(P[0]);
    if (frame && P[1][0].isNumber())
        frame->webEngine()->webview()->setHidden(!P[1][0].asBool());
}

void TGUI::JSWindow_startAnimation(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto stack = windowStack();
    if (!stack || !P[1].isArray())
        return;
    auto const& own = P[1];
    stack->animationWithWebview(own[0], own[1], Ref<NSObject>(this), contextOf(ui::stringAt(own, 3)));
}

void TGUI::JSWindow_drag(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto stack = windowStack();
    if (!stack || !P[0].isString() || !P[1].isArray())
        return;
    auto const& own = P[1];
    stack->dragWebview(P[0].asString(), own[0], own[1], own[2], own[3]);
}

void TGUI::drag_view(Ref<NSObject> view, int action)
{
    auto stack = windowStack();
    auto frame = objc::ref_cast<TMBCoreAppFrame>(view);
    if (!frame) {
        if (view && view->respondsToSelector("drag_view:doAction:"))
            objc::send(view, "drag_view:doAction:", view, action);
        return;
    }
    if (!stack)
        return;
    switch (action) {
    case DragActionShow:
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
