// Window content: options and layout, style sheets and preload scripts, loading and history,
// interception of URL loading and of resource requests.

#include "ui/window/tg_ui.h"

#include "platform/foundation/notification_center.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_window_strings.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/h5_webview_style_diff.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "ui/window/text_encoding.h"
#include "ui/window/window_arguments.h"

#include <utility>

using foundation::Value;

namespace {

// Defaults of JSWindow_loadData when its options give no mime type or no encoding.
constexpr char kDefaultMimeType[] = "text/html";
constexpr char kDefaultEncoding[] = "utf-8";
constexpr char kEncodingOption[] = "encoding";

// Returns false for anything that is not a dictionary; otherwise returns true as soon as any of
// the style diff's layout keys is present.
bool hasAnyLayoutKey(Value const& styles)
{
    for (auto key : H5WebviewStyleDiff::layoutKeys()) {
        if (styles.isDictionary() && styles.asDictionary().contains(key))
            return true;
    }
    return false;
}

// File URLs reload without checking the network.
bool isFileURL(std::string const& url) { return url.starts_with("file://"); }

}

void TGUI::JSWindow_setOption(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto stack = windowStack();
    if (!frame || !stack)
        return;
    // Styles that are not a dictionary change no options. The layout diff is taken against the old
    // options before setOptions overwrites them; the other order would never see a change.
    Value const styles = P.own()[0].isDictionary() ? P.own()[0] : Value();
    bool layoutChanged = false;
    if (styles.isDictionary()) {
        layoutChanged = H5WebviewStyleDiff::diffWithOldSytles(styles, Value(frame->options())).hasLayoutChange();
        frame->setOptions(styles.asDictionary());
    }
    // A child frame is re-attached to its parent, which replaces its placement when position or
    // dock is given, and the children are relaid only if the layout changed. A top-level frame has
    // its destination rect recomputed against the stack bounds whenever any layout key is present,
    // even an unchanged one.
    if (auto parent = frame->parent()) {
        bool const replace = styles.isDictionary()
            && (styles.asDictionary().contains(g_tmb_string_position) || styles.asDictionary().contains(g_tmb_string_dock));
        parent->setNViewSuperView(frame, replace);
        if (layoutChanged)
            parent->layoutChildren();
        return;
    }
    if (hasAnyLayoutKey(styles))
        frame->NWindowShowSetOptionAnimationDestLayoutRect(stack->bounds());
}

void TGUI::JSWindow_setSoftinputTemporary(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    // Needs a dictionary in own[0].
    if (frame && P.own()[0].isDictionary())
        frame->setSoftinputTemporary(P.own()[0]);
}

void TGUI::JSWindow_updateSubNViews(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    // Needs an array in own[0].
    if (frame && P.own()[0].isArray())
        frame->updateSubNViews(P.own()[0]);
}

namespace {

// The frame and the string P[1][0], for the actions that take one text.
template<class Apply>
void withFrameAndText(Ref<TMBCoreAppFrame> const& frame, ui::WindowArguments const& P, Apply apply)
{
    // A non-string own[0], or a missing frame, does nothing.
    auto const text = P.own().string(0);
    if (frame && text)
        apply(*frame, *text);
}

}

void TGUI::JSWindow_setCssText(Arg arg)
{
    ui::WindowArguments const P(arg);
    withFrameAndText(frameNamed(P.target()), P, [](TMBCoreAppFrame& frame, std::string const& text) { frame.setCssText(text); });
}

void TGUI::JSWindow_setCssFile(Arg arg)
{
    ui::WindowArguments const P(arg);
    withFrameAndText(frameNamed(P.target()), P, [](TMBCoreAppFrame& frame, std::string const& text) { frame.setCssFile(text); });
}

void TGUI::JSWindow_appendPreloadJsFile(Arg arg)
{
    ui::WindowArguments const P(arg);
    withFrameAndText(frameNamed(P.target()), P, [](TMBCoreAppFrame& frame, std::string const& text) { frame.appendPreloadJsFile(text); });
}

void TGUI::JSWindow_setPreloadJsFile(Arg arg)
{
    ui::WindowArguments const P(arg);
    withFrameAndText(frameNamed(P.target()), P, [](TMBCoreAppFrame& frame, std::string const& text) { frame.setPreloadJsFile(text); });
}

void TGUI::JSWindow_setBounce(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (auto frame = frameNamed(P.target()))
        frame->setBounce(P.own()[0].isDictionary() ? P.own()[0] : Value());
}

void TGUI::JSWindow_resetBounce(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (auto frame = frameNamed(P.target()))
        frame->resetBounce();
}

// Loading.

void TGUI::JSWindow_load(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto const own = P.own();
    // Own arguments: [url, base URL, headers]. The current load is stopped before the new page
    // starts.
    auto const url = own.string(0);
    if (!frame || !url)
        return;
    auto const base = own.string(1);
    Value const headers = own[2].isDictionary() ? own[2] : Value();
    frame->webEngine()->stopLoading();
    frame->loadPage(*url, base ? JTPathUtil::getUpOneLevelUrl(*base) : std::string(), headers);
}

void TGUI::JSWindow_loadData(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto const own = P.own();
    auto const data = own.string(0);
    if (!frame || !data)
        return;
    // Own[1] may hold baseURL, mimeType and encoding. Loading stops before the text is encoded, so
    // an encoding that fails leaves the frame stopped with nothing new loaded.
    auto const options = own.options(1);
    auto const baseURL = options.string("baseURL").value_or("");
    auto const mimeType = options.string("mimeType").value_or(kDefaultMimeType);
    auto const encoding = options.string(kEncodingOption).value_or(kDefaultEncoding);
    frame->webEngine()->stopLoading();
    auto bytes = ui::encodeText(*data, encoding);
    if (!bytes)
        return;
    frame->loadData(std::move(*bytes), mimeType, encoding, baseURL);
}

void TGUI::JSWindow_reload(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    if (!frame)
        return;
    frame->webEngine()->stopLoading();
    // A non-file page with no network posts the frame's load-failed notification instead of
    // reloading; without an engine instance it reloads.
    if (isFileURL(frame->currenLocationHref())) {
        frame->reload();
        return;
    }
    auto engine = TMBCore::Instance();
    if (engine && engine->netInfo()->netType() == TMBNetInfo::NetTypeNone) {
        foundation::NSNotificationCenter::defaultCenter().post(TMBCoreAppFrameLoadFailedNotificationKey, Ref<NSObject>(frame));
        return;
    }
    frame->reload();
}

void TGUI::JSWindow_stop(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (auto frame = frameNamed(P.target()))
        frame->webEngine()->stopLoading();
}

void TGUI::JSWindow_back(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (auto frame = frameNamed(P.target()))
        frame->webEngine()->goBack();
}

void TGUI::JSWindow_forward(Arg arg)
{
    ui::WindowArguments const P(arg);
    if (auto frame = frameNamed(P.target()))
        frame->webEngine()->goForward();
}

namespace {

template<class Ask>
void answerHistory(TGUI& plugin, Ref<TMBCoreAppFrame> const& frame, ui::WindowArguments const& P, Ask ask)
{
    // The callback id is own[0]; the answer is status OK with 1 or 0.
    auto const callbackId = P.own().string(0);
    if (!frame || !callbackId)
        return;
    plugin.toCallback(*callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, Value(ask(*frame->webEngine()) ? 1 : 0)));
}

}

void TGUI::JSWindow_canBack(Arg arg)
{
    ui::WindowArguments const P(arg);
    answerHistory(*this, frameNamed(P.target()), P, [](TMBWebEngine& engine) { return engine.canGoBack(); });
}

void TGUI::JSWindow_canForward(Arg arg)
{
    ui::WindowArguments const P(arg);
    answerHistory(*this, frameNamed(P.target()), P, [](TMBWebEngine& engine) { return engine.canGoForward(); });
}

void TGUI::JSWindow_clear(Arg arg)
{
    ui::WindowArguments const P(arg);
    // Rebuilds the frame's webview with empty options.
    if (auto frame = frameNamed(P.target()))
        frame->rebulidWebViewWithOptions({});
}

// Interception.

void TGUI::JSWindow_overrideUrlLoading(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto app = appContext();
    if (!frame || !app)
        return;
    auto const own = P.own();
    // Own arguments: [rule, callback id].
    frame->overrideUrlLoading(own[0]);
    // For a direct-page frame, the app's direct page webview also has its URL interception
    // cancelled.
    if (frame->kind() == TMBCoreAppFrameKindDirectPage) {
        if (auto direct = app->directPageWebview())
            direct->brennixCancelInterceptUrl();
    }
    // Only the first call (when the old value was false) subscribes, so each notification is
    // handled once. The closure holds the plugin weakly and does nothing once it is gone.
    if (!std::exchange(m_observesUrlOverrides, true)) {
        observeFrameCloses();
        foundation::NSNotificationCenter::defaultCenter().addObserver(this, TMBCoreAppFrameOverrideUrlLoadingNotificationKey, nullptr,
            [plugin = Weak<TGUI>(this)](foundation::NSNotification const& posted) {
                auto alive = plugin.lock();
                auto posting = objc::ref_cast<TMBCoreAppFrame>(posted.object);
                if (alive && posting)
                    alive->handleOverrideUrlLoading(*posting, posted.userInfo);
            });
    }
    if (auto const callbackId = own.string(1))
        _overrideUrlListeners.add(frame->frameID(), *callbackId, JSFrameContextID());
}

void TGUI::handleOverrideUrlLoading(TMBCoreAppFrame& frame, Value const& userInfo)
{
    // Overrides in frames of other apps are ignored.
    if (!belongsToApp(frame.appContext().get()))
        return;
    auto const& url = userInfo[g_tmb_string_url];
    // A url that is not a string is sent as an empty string.
    _overrideUrlListeners.send(frame.frameID(), Value::dictionary({ { std::string(g_tmb_string_url), url.isString() ? url : Value("") } }));
}

void TGUI::JSWindow_overrideResourceRequest(Arg arg)
{
    ui::WindowArguments const P(arg);
    auto frame = frameNamed(P.target());
    auto app = appContext();
    // The rule is added for this frame's id to the app's rule manager.
    if (frame && app)
        app->overrideResourceRuleManager()->addRule(P.own()[0], frame->frameID());
}

void TGUI::JSWindow_test(Arg arg)
{
    ui::WindowArguments const P(arg);
    // Passes own[0] unchanged to the frame.
    if (auto frame = frameNamed(P.target()))
        frame->test(P.own()[0]);
}
