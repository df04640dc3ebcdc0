// Window content: options and layout, style sheets and preload scripts, loading and history,
// interception of URL loading and of resource requests.

#include "ui/window/tg_ui.h"

#include "platform/foundation/boxing.h"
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

using foundation::Value;

namespace {

constexpr char kDefaultMimeType[] = "text/html";
constexpr char kDefaultEncoding[] = "utf-8";
constexpr char kEncodingOption[] = "encoding";

bool hasAnyLayoutKey(Value const& styles)
{
    for (auto key : H5WebviewStyleDiff::layoutKeys()) {
        if (styles.isDictionary() && styles.asDictionary().contains(key))
            return true;
    }
    return false;
}

bool isFileURL(std::string const& url) { return url.starts_with("file://"); }

}

void TGUI::JSWindow_setOption(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = P.size() ? frameNamed(P[0]) : nullptr;
    auto stack = windowStack();
    if (!frame || !stack)
        return;
    Value const styles = P[1].isArray() && P[1][0].isDictionary() ? P[1][0] : Value();
    bool layoutChanged = false;
    if (styles.isDictionary()) {
        layoutChanged = H5WebviewStyleDiff::diffWithOldSytles(styles, Value(frame->options())).hasLayoutChange();
        frame->setOptions(styles.asDictionary());
    }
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
    Value const P = foundation::unbox(arg);
    auto frame = frameNamed(P[0]);
    if (frame && P[1].isArray() && P[1][0].isDictionary())
        frame->setSoftinputTemporary(P[1][0]);
}

void TGUI::JSWindow_updateSubNViews(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = frameNamed(P[0]);
    if (frame && P[1].isArray() && P[1][0].isArray())
        frame->updateSubNViews(P[1][0]);
}

namespace {

// The frame and the string P[1][0], for the actions that take one text.
template<class Apply>
void withFrameAndText(Ref<TMBCoreAppFrame> const& frame, Value const& P, Apply apply)
{
    if (frame && P[1][0].isString())
        apply(*frame, P[1][0].asString());
}

}

void TGUI::JSWindow_setCssText(Arg arg)
{
    Value const P = foundation::unbox(arg);
    withFrameAndText(frameNamed(P[0]), P, [](TMBCoreAppFrame& frame, std::string const& text) { frame.setCssText(text); });
}

void TGUI::JSWindow_setCssFile(Arg arg)
{
    Value const P = foundation::unbox(arg);
    withFrameAndText(frameNamed(P[0]), P, [](TMBCoreAppFrame& frame, std::string const& text) { frame.setCssFile(text); });
}

void TGUI::JSWindow_appendPreloadJsFile(Arg arg)
{
    Value const P = foundation::unbox(arg);
    withFrameAndText(frameNamed(P[0]), P, [](TMBCoreAppFrame& frame, std::string const& text) { frame.appendPreloadJsFile(text); });
}

void TGUI::JSWindow_setPreloadJsFile(Arg arg)
{
    Value const P = foundation::unbox(arg);
    withFrameAndText(frameNamed(P[0]), P, [](TMBCoreAppFrame& frame, std::string const& text) { frame.setPreloadJsFile(text); });
}

void TGUI::JSWindow_setBounce(Arg arg)
{
    Value const P = foundation::unbox(arg);
    if (auto frame = frameNamed(P[0]))
        frame->setBounce(P[1][0].isDictionary() ? P[1][0] : Value());
}

void TGUI::JSWindow_resetBounce(Arg arg)
{
    Value const P = foundation::unbox(arg);
    if (auto frame = frameNamed(P[0]))
        frame->resetBounce();
}

// Loading.

void TGUI::JSWindow_load(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = P.size() >= 2 ? frameNamed(P[0]) : nullptr;
    auto const& own = P[1];
    if (!frame || !own[0].isString())
        return;
    auto const base = own.size() >= 2 ? ui::stringAt(own, 1) : std::nullopt;
    Value const headers = own.size() >= 3 && own[2].isDictionary() ? own[2] : Value();
    frame->webEngine()->stopLoading();
    frame->loadPage(own[0].asString(), base ? JTPathUtil::getUpOneLevelUrl(*base) : std::string(), headers);
}

void TGUI::JSWindow_loadData(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = P.size() >= 2 ? frameNamed(P[0]) : nullptr;
    auto const& own = P[1];
    if (!frame || !own[0].isString())
        return;
    Value const& options = own[1];
    std::string baseURL;
    std::string mimeType = kDefaultMimeType;
    std::string encoding = kDefaultEncoding;
    if (options.isDictionary()) {
        if (options["baseURL"].isString())
            baseURL = options["baseURL"].asString();
        if (options["mimeType"].isString())
            mimeType = options["mimeType"].asString();
        if (options[kEncodingOption].isString())
            encoding = options[kEncodingOption].asString();
    }
    frame->webEngine()->stopLoading();
    auto bytes = ui::encodeText(own[0].asString(), encoding);
    if (!bytes)
        return;
    frame->loadData(std::move(*bytes), mimeType, encoding, baseURL);
}

void TGUI::JSWindow_reload(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = P.size() >= 2 ? frameNamed(P[0]) : nullptr;
    if (!frame)
        return;
    frame->webEngine()->stopLoading();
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
    Value const P = foundation::unbox(arg);
    if (auto frame = P.size() >= 2 ? frameNamed(P[0]) : nullptr)
        frame->webEngine()->stopLoading();
}

void TGUI::JSWindow_back(Arg arg)
{
    Value const P = foundation::unbox(arg);
    if (auto frame = P.size() >= 2 ? frameNamed(P[0]) : nullptr)
        frame->webEngine()->goBack();
}

void TGUI::JSWindow_forward(Arg arg)
{
    Value const P = foundation::unbox(arg);
    if (auto frame = P.size() >= 2 ? frameNamed(P[0]) : nullptr)
        frame->webEngine()->goForward();
}

namespace {

template<class Ask>
void answerHistory(TGUI& plugin, Ref<TMBCoreAppFrame> const& frame, Value const& P, Ask ask)
{
    auto const callbackId = ui::stringAt(P[1], 0);
    if (!frame || !callbackId)
        return;
    plugin.toCallback(*callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, Value(ask(*frame->webEngine()) ? 1 : 0)));
}

}

void TGUI::JSWindow_canBack(Arg arg)
{
    Value const P = foundation::unbox(arg);
    answerHistory(*this, frameNamed(P[0]), P, [](TMBWebEngine& engine) { return engine.canGoBack(); });
}

void TGUI::JSWindow_canForward(Arg arg)
{
    Value const P = foundation::unbox(arg);
    answerHistory(*this, frameNamed(P[0]), P, [](TMBWebEngine& engine) { return engine.canGoForward(); });
}

void TGUI::JSWindow_clear(Arg arg)
{
    Value const P = foundation::unbox(arg);
    if (auto frame = P.size() >= 2 ? frameNamed(P[0]) : nullptr)
        frame->rebulidWebViewWithOptions({});
}

// Interception.

void TGUI::JSWindow_overrideUrlLoading(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = P.size() >= 2 ? frameNamed(P[0]) : nullptr;
    auto app = appContext();
    if (!frame || !app)
        return;
    frame->overrideUrlLoading(P[1][0]);
    if (frame->kind() == TMBCoreAppFrameKindDirectPage) {
        if (auto direct = app->directPageWebview())
            direct->brennixCancelInterceptUrl();
    }
    if (!_overrideUrlListeners) {
        _overrideUrlListeners.emplace();
        observeFrameCloses();
        foundation::NSNotificationCenter::defaultCenter().addObserver(this, TMBCoreAppFrameOverrideUrlLoadingNotificationKey, nullptr,
            [plugin = Weak<TGUI>(this)](foundation::NSNotification const& posted) {
                auto alive = plugin.lock();
                auto posting = objc::ref_cast<TMBCoreAppFrame>(posted.object);
                if (alive && posting)
                    alive->handleOverrideUrlLoading(*posting, posted.userInfo);
            });
    }
    if (P[1][1].isString())
        (*_overrideUrlListeners)[P[0].asString()] = P[1][1].asString();
}

void TGUI::handleOverrideUrlLoading(TMBCoreAppFrame& frame, Value const& userInfo)
{
    if (!_overrideUrlListeners || !belongsToApp(frame.appContext().get()))
        return;
    auto found = _overrideUrlListeners->find(frame.frameID());
    if (found == _overrideUrlListeners->end())
        return;
    auto const& url = userInfo[g_tmb_string_url];
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK,
        Value::dictionary({ { std::string(g_tmb_string_url), url.isString() ? url : Value("") } }));
    result->setKeepCallback(true);
    toCallback(found->second, result);
}

void TGUI::JSWindow_overrideResourceRequest(Arg arg)
{
    Value const P = foundation::unbox(arg);
    auto frame = P.size() >= 2 ? frameNamed(P[0]) : nullptr;
    auto app = appContext();
    if (frame && app)
        app->overrideResourceRuleManager()->addRule(P[1][0], frame->frameID());
}

void TGUI::JSWindow_test(Arg arg)
{
    Value const P = foundation::unbox(arg);
    if (auto frame = P.size() >= 2 ? frameNamed(P[0]) : nullptr)
        frame->test(P[1][0]);
}
