// Window queries: descriptors, lookups, geometry, the rendered check, favourite and share options.

#include "ui/window/tg_ui.h"

#include "platform/objc/registry.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/constants/tmb_window_strings.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/ui/ui_image_capture.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_nview.h"
#include "ui/window/safe_area.h"
#include "ui/window/script_text_escape.h"
#include "ui/window/window_arguments.h"

using foundation::Value;

namespace {

// Answers script queries about windows. Most answers are descriptors built by warp: uuid, id (null
// when unnamed) and extras (an empty dictionary when userData is not one). Frames are resolved
// from the call's target with frameNamed or frameByID, and a missing frame usually answers null.
// getSelfWindow and getOption answer script text rather than JSON. The favourite and share options
// work only in Drovel apps.
constexpr std::string_view kHiddenWindowPrefix = "HideControl";
constexpr int kRenderCheckMissingFrame = -99;
constexpr uikit::NSInteger kPadIdiom = 1;

Value descriptorOf(TMBCoreAppFrame const& frame) { return TGUI::warp(frame.frameID(), frame.viewName(), frame.userData()); }

Value descriptors(std::vector<Ref<TMBCoreAppFrame>> const& frames)
{
    Value::Array all;
    for (auto const& frame : frames)
        all.push_back(descriptorOf(*frame));
    return all;
}

}

Value TGUI::warp(std::string const& uuid, std::string const& name, Value const& param)
{
    // Example: warp("u1", "", 5) gives {uuid: "u1", id: null, extras: {}}.
    return Value::dictionary({ { "uuid", uuid }, { "id", name.empty() ? Value() : Value(name) },
        { std::string(g_tmb_string_extras), param.isDictionary() ? param : Value(Value::Dictionary()) } });
}

TGUI::Data TGUI::describe(TMBCoreAppFrame const* frame) const
{
    return frame ? resultWithJSON(descriptorOf(*frame)) : resultWithNull();
}

Ref<TMBCoreAppFrame> TGUI::frameByID(Value const& id) const
{
    auto stack = windowStack();
    // Non-string ids and a missing stack both answer null.
    return stack && id.isString() ? stack->getFrameByID(id.asString()) : nullptr;
}

TGUI::Data TGUI::JSWindow_Sync_enumWindow(Arg)
{
    auto stack = windowStack();
    Value::Array all;
    for (auto const& frame : stack ? stack->allFrames() : std::vector<Ref<TMBCoreAppFrame>>()) {
        // Frames whose viewUUID starts with HideControl are left out of the list.
        if (!frame->viewUUID().starts_with(kHiddenWindowPrefix))
            all.push_back(descriptorOf(*frame));
    }
    return resultWithArray(std::move(all));
}

TGUI::Data TGUI::JSWindow_Sync_getTopWebview(Arg)
{
    auto stack = windowStack();
    return describe(stack ? stack->getTopWebview().get() : nullptr);
}

TGUI::Data TGUI::JSWindow_Sync_getLaunchWebview(Arg)
{
    auto stack = windowStack();
    for (auto const& frame : stack ? stack->allFrames() : std::vector<Ref<TMBCoreAppFrame>>()) {
        // Answers the first launch-kind frame in stack order.
        if (frame->kind() == TMBCoreAppFrameKindLaunch)
            return describe(frame.get());
    }
    return resultWithNull();
}

TGUI::Data TGUI::JSWindow_Sync_getSecondWebview(Arg)
{
    auto app = appContext();
    return describe(app ? app->secondWebview().get() : nullptr);
}

TGUI::Data TGUI::JSWindow_Sync_getDisplayWebview(Arg)
{
    auto stack = windowStack();
    // Only a missing stack gives null; a stack with no display frames gives an empty array.
    return stack ? resultWithJSON(descriptors(stack->getDisplayFrames())) : resultWithNull();
}

TGUI::Data TGUI::JSWindow_Sync_currentWebview(Arg arg)
{
    ui::WindowArguments const P(arg);
    return describe(frameNamed(P.target()).get());
}

TGUI::Data TGUI::JSWindow_Sync_findWindowByName(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto stack = windowStack();
    auto const name = P.own().string(0);
    // At least two arguments are required, although only the first is read.
    if (P.count() < 2 || !stack || !name)
        return resultWithNull();
    return describe(stack->getFrameByName(*name).get());
}

TGUI::Data TGUI::JSWindow_Sync_getSubNViews(Arg arg)
{
    ui::WindowArguments const P(arg);
    Value::Array views;
    auto frame = frameNamed(P.target());
    auto const* nativeViewClass = objc::classNamed("TGNativeView");
    for (auto const& view : frame && nativeViewClass ? frame->allSubNViews() : std::vector<Ref<uikit::UIView>>()) {
        auto nview = objc::ref_cast<TMBNView>(view);
        // Only views of TGNativeView or its subclasses are listed; if that class is not
        // registered, the list is empty.
        if (nview && nview->isKindOfClass(nativeViewClass))
            views.push_back(warp(nview->viewUUID(), nview->viewName(), Value()));
    }
    return resultWithArray(std::move(views));
}

TGUI::Data TGUI::JSWindow_Sync_opener(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto opener = frame ? frame->opener() : nullptr;
    // The opener of a system frame is reported as null.
    if (!opener || frame->belongTo() == TMBCoreAppFrameKindSystem)
        return resultWithNull();
    return describe(opener.get());
}

TGUI::Data TGUI::JSWindow_Sync_opened(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto stack = windowStack();
    if (!frame || !stack)
        return resultWithNull();
    Value::Array opened;
    for (auto const& other : stack->allFrames()) {
        // Lists every frame in the stack whose opener is the target frame, in stack order.
        if (other->opener() == frame)
            opened.push_back(descriptorOf(*other));
    }
    return resultWithArray(std::move(opened));
}

TGUI::Data TGUI::JSWindow_Sync_parent(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    return describe(frame ? frame->parent().get() : nullptr);
}

TGUI::Data TGUI::JSWindow_Sync_children(Arg arg)
{
    ui::WindowArguments const P(arg);
    Value::Array children;
    auto frame = frameNamed(P.target());
    for (auto const& child : frame ? frame->children() : std::vector<Ref<TMBCoreAppFrame>>()) {
        Value::Dictionary entry;
        // Unlike warp, an unnamed child has no id key at all instead of a null one.
        if (!child->viewName().empty())
            entry.set(std::string(g_tmb_string_id), child->viewName());
        entry.set(std::string(g_tmb_string_uuid), child->frameID());
        entry.set(std::string(g_tmb_string_extras), child->userData().isDictionary() ? child->userData() : Value(Value::Dictionary()));
        children.push_back(std::move(entry));
    }
    return resultWithArray(std::move(children));
}

// The answer is script text a page evaluates: its values are escaped for a quoted literal.
TGUI::Data TGUI::JSWindow_Sync_getSelfWindow(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    if (!frame)
        return nullptr;
    // The name sits inside quotes, so an unnamed window's id is the string "(null)", not a null
    // value.
    std::string const name = frame->viewName().empty() ? "(null)" : ui::singleQuotedText(frame->viewName());
    return rawBytesResult("{'uuid':'" + ui::singleQuotedText(frame->frameID()) + "', 'id':'" + name + "'}");
}

TGUI::Data TGUI::JSWindow_Sync_getOption(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    if (!frame)
        return nullptr;
    // The options JSON is wrapped in a function that is called at once, so evaluating the text
    // yields the object.
    return rawBytesResult("(function(){return " + ui::scriptSafeJSON(frame->bulidJSOption()) + ";})();");
}

TGUI::Data TGUI::JSWindow_Sync_getUrl(Arg arg)
{
    ui::WindowArguments const P(arg);
    // A null target answers nothing, while a target with no matching frame answers an empty
    // string.
    if (P.target().isNull())
        return nullptr;
    auto frame = frameNamed(P.target());
    return resultWithString(frame ? frame->currenLocationHref() : std::string());
}

TGUI::Data TGUI::JSWindow_Sync_getTitle(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (P.target().isNull())
        return nullptr;
    auto frame = frameNamed(P.target());
    return resultWithString(frame ? frame->docTitle() : std::string());
}

TGUI::Data TGUI::JSWindow_Sync_isVisible(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (P.target().isNull())
        return resultWithNull();
    auto frame = frameNamed(P.target());
    // A window counts as visible only if it is attached, is not a launch frame and is not hidden.
    return resultWithBool(frame && frame->superview() && frame->belongTo() != TMBCoreAppFrameKindLaunch && !frame->isHidden());
}

TGUI::Data TGUI::JSWindow_Sync_isFullScreen(Arg)
{
    return resultWithBool(uikit::UIApplication::sharedApplication()->isStatusBarHidden());
}

TGUI::Data TGUI::JSWindow_Sync_needTouchEvent(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (auto frame = frameNamed(P.target()))
        frame->needTouchEvent();
    // The answer is always false; the call only tells the frame that it needs touch events.
    return resultWithBool(false);
}

TGUI::Data TGUI::JSWindow_Sync_getSafeAreaInsets(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto engine = TMBCore::Instance();
    ui::SafeAreaInput input;
    if (auto frame = frameByID(P.target()))
        input.webRect = frame->convertRectToView(frame->webEngine()->qnWebFrame(), nullptr);
    if (engine) {
        // The engine refreshes its safe area before the orientation and insets are read.
        engine->updateSafeArea();
        input.orientation = engine->statusBarOrientation();
        input.window = engine->windowSafeAreaInsets();
    }
    auto device = uikit::UIDevice::currentDevice();
    // The device counts as a pad only if it answers the idiom query and the idiom is kPadIdiom.
    input.pad = device->answersUserInterfaceIdiom() && device->userInterfaceIdiom() == kPadIdiom;
    auto own = JSFrameContext();
    input.appended = own && own->isTitleNViewAppendStatusbarHeight();
    input.iOS11 = JTDeviceOSInfo::systemVersion() >= systemVersionCodeForMajor(11);
    input.screen = uikit::UIScreen::mainScreen()->bounds().size;
    auto const answer = ui::safeAreaInsets(input);
    // Values are rounded through float, so 0.1 becomes 0.10000000149011612.
    auto single = [](CGFloat value) { return static_cast<double>(static_cast<float>(value)); };
    return resultWithJSON(Value::dictionary({ { "top", single(answer.web.top) }, { "left", single(answer.web.left) },
        { "bottom", single(answer.web.bottom) }, { "right", single(answer.web.right) }, { "deviceTop", single(answer.device.top) },
        { "deviceLeft", single(answer.device.left) }, { "deviceBottom", single(answer.device.bottom) },
        { "deviceRight", single(answer.device.right) } }));
}

void TGUI::JSWindow_getMetrics(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto const callbackId = P.own().string(0);
    if (!frame || !callbackId)
        return;
    auto const rect = frame->frame();
    // The rectangle is the frame's position and size in its parent's coordinates.
    toCallback(*callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK,
        Value::dictionary({ { "left", static_cast<double>(rect.origin.x) }, { "top", static_cast<double>(rect.origin.y) },
            { "width", static_cast<double>(rect.size.width) }, { "height", static_cast<double>(rect.size.height) } })));
}

void TGUI::JSWindow_checkRenderedContent(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto const own = P.own();
    auto const callbackId = own.string(1).value_or("");
    // Maps top, bottom and center to 0, 1 and 2; a missing or unknown type gives 3.
    auto const region = TGPluginParamHelper::getEnumValue(own.options(2)[g_tmb_string_type],
        { { g_tmb_string_top, 0 }, { g_tmb_string_bottom, 1 }, { g_tmb_string_center, 2 } }, 3);
    auto frame = frameByID(own[0]);
    if (!frame) {
        toErrorCallback(callbackId, kRenderCheckMissingFrame);
        return;
    }
    auto webview = frame->webEngine()->webview();
    // The whole webview is captured; rendered is false when the chosen region is pure white.
    auto image = runtime::screenshot(webview.get(), { {}, webview->frame().size });
    bool const white = runtime::checkImageIsPureWhite(image.get(), static_cast<int>(region));
    toSucessCallback(callbackId, Value::Dictionary { { "rendered", !white } });
}

TGUI::Data TGUI::JSWindow_findViewById(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto const viewId = P.own().string(0);
    if (!viewId)
        return nullptr;
    auto view = createdView(*viewId);
    // Views without a JS context are not reported.
    if (!view || !view->JSContext())
        return nullptr;
    Value::Dictionary answer;
    if (!view->identity().empty())
        answer.set("identity", view->identity());
    if (!view->viewUUID().empty())
        answer.set("uuid", view->viewUUID());
    answer.set("option", Value(view->options()));
    return resultWithJSON(Value(std::move(answer)));
}

bool TGUI::isDrovelApp() const
{
    auto app = appContext();
    return app && app->isDrovel();
}

TGUI::Data TGUI::JSWindow_getFavoriteOptions(Arg arg)
{
    ui::WindowArguments const P(arg);
    // Outside Drovel apps the frame is null, so the getters answer null and the setters do
    // nothing.
    auto frame = isDrovelApp() ? frameByID(P.target()) : nullptr;
    return frame && !frame->mFavoriteOptions().isNull() ? resultWithJSON(frame->mFavoriteOptions()) : resultWithNull();
}

TGUI::Data TGUI::JSWindow_getShareOptions(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = isDrovelApp() ? frameByID(P.target()) : nullptr;
    return frame && !frame->mShareOptions().isNull() ? resultWithJSON(frame->mShareOptions()) : resultWithNull();
}

void TGUI::JSWindow_setFavoriteOptions(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = isDrovelApp() ? frameByID(P.target()) : nullptr;
    if (!frame)
        return;
    // The options are cleared first, so a non-dictionary argument leaves them empty.
    frame->setMFavoriteOptions({});
    if (P.own()[0].isDictionary())
        frame->setMFavoriteOptions(P.own()[0]);
}

void TGUI::JSWindow_setShareOptions(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = isDrovelApp() ? frameByID(P.target()) : nullptr;
    if (!frame)
        return;
    frame->setMShareOptions({});
    if (P.own()[0].isDictionary())
        frame->setMShareOptions(P.own()[0]);
}
