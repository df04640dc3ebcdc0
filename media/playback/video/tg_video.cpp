#include "media/playback/video/tg_video.h"

#include "media/playback/video/player_source_path.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <vector>

OBJC_DEFINE_CLASS(TGVideo)

using foundation::Value;

namespace {

CGRect rectOf(Value const& position)
{
    if (!position.isArray() || position.size() == 0)
        return {};
    auto at = [&](std::size_t i) { return static_cast<double>(static_cast<float>(position[i].asDouble())); };
    return { { at(0), at(1) }, { at(2), at(3) } };
}

}

void TGVideo::defineMethods(objc::ClassBuilder<TGVideo>& b)
{
    TMBScriptActions::action(b, "VideoPlayer:", &TGVideo::VideoPlayer);
    TMBScriptActions::action(b, "getVideoPlayerById:", &TGVideo::getVideoPlayerById);
    TMBScriptActions::action(b, "resize:", &TGVideo::resize);
    TMBScriptActions::action(b, "VideoPlayer_show:", &TGVideo::VideoPlayer_show);
    TMBScriptActions::action(b, "VideoPlayer_hide:", &TGVideo::VideoPlayer_hide);
    TMBScriptActions::action(b, "VideoPlayer_play:", &TGVideo::VideoPlayer_play);
    TMBScriptActions::action(b, "VideoPlayer_pause:", &TGVideo::VideoPlayer_pause);
    TMBScriptActions::action(b, "VideoPlayer_stop:", &TGVideo::VideoPlayer_stop);
    TMBScriptActions::action(b, "VideoPlayer_seek:", &TGVideo::VideoPlayer_seek);
    TMBScriptActions::action(b, "VideoPlayer_playbackRate:", &TGVideo::VideoPlayer_playbackRate);
    TMBScriptActions::action(b, "VideoPlayer_sendDanmu:", &TGVideo::VideoPlayer_sendDanmu);
    TMBScriptActions::action(b, "VideoPlayer_requestFullScreen:", &TGVideo::VideoPlayer_requestFullScreen);
    TMBScriptActions::action(b, "VideoPlayer_exitFullScreen:", &TGVideo::VideoPlayer_exitFullScreen);
    TMBScriptActions::action(b, "VideoPlayer_hideStatusBar:", &TGVideo::VideoPlayer_hideStatusBar);
    TMBScriptActions::action(b, "VideoPlayer_showStatusBar:", &TGVideo::VideoPlayer_showStatusBar);
    TMBScriptActions::action(b, "VideoPlayer_setOptions:", &TGVideo::VideoPlayer_setOptions);
    TMBScriptActions::action(b, "VideoPlayer_addEventListener:", &TGVideo::VideoPlayer_addEventListener);
    TMBScriptActions::action(b, "VideoPlayer_close:", &TGVideo::VideoPlayer_close);
    b.method("__getNativeViewById:", &TGVideo::__getNativeViewById);
    b.method(H5VideoContext::kSendEvent, &TGVideo::sendEvent);
}

TGVideo::~TGVideo()
{
    if (!m_allVideoPlayer)
        return;
    auto const players = std::move(*m_allVideoPlayer);
    m_allVideoPlayer.reset();
    for (auto const& [id, context] : players)
        destroyContext(*context);
}

std::string TGVideo::h5Path2SysPath(std::string const& path) const
{
    auto frame = JSFrameContext();
    return media::playerSourcePath(path, frame ? frame->baseURL() : std::string(), pathContext());
}

Ref<H5VideoContext> TGVideo::context(std::string const& playerId) const
{
    if (!m_allVideoPlayer)
        return nullptr;
    auto found = m_allVideoPlayer->find(playerId);
    return found == m_allVideoPlayer->end() ? nullptr : found->second;
}

Ref<H5VideoContext> TGVideo::contextFor(TGMethod const& method) const
{
    auto const& id = method.getArgumentAtIndex(0);
    return id.isString() ? context(id.asString()) : nullptr;
}

Ref<H5VideoContext> TGVideo::__getVideoContextByName(std::string const& name) const
{
    if (!m_allVideoPlayer)
        return nullptr;
    for (auto const& [id, context] : *m_allVideoPlayer) {
        if (context->userId() && foundation::equalsIgnoringAsciiCase(*context->userId(), name))
            return context;
    }
    return nullptr;
}

void TGVideo::destroyContext(H5VideoContext& context)
{
    if (auto app = appContext(); app && app->appWindow())
        app->appWindow()->removeNView(context.videoPlayView().get());
    context.destroy();
}

// Creating a player.

void TGVideo::VideoPlayer(Ref<TGMethod> method)
{
    auto const& id = method->getArgumentAtIndex(0);
    if (!id.isString())
        return;
    if (!m_allVideoPlayer)
        m_allVideoPlayer.emplace();
    CGRect const rect = rectOf(method->getArgumentAtIndex(1));
    Value::Dictionary styles = method->getArgumentAtIndex(2).asDictionary();
    if (!styles.find(g_tmb_string_position))
        styles.set(std::string(g_tmb_string_position), std::string(g_tmb_string_static));
    auto const name = TGPluginParamHelper::getStringValue(method->getArgumentAtIndex(3));

    auto setting = H5VideoPlaySetting::initWithOptions(Value(styles));
    if (setting->url)
        setting->url = h5Path2SysPath(*setting->url);
    if (setting->poster)
        setting->poster = h5Path2SysPath(*setting->poster);
    auto context = objc::make<H5VideoContext>()->initWithFrame(rect, setting, styles);

    // A player under the same id would otherwise play on where no action reaches it.
    if (auto earlier = this->context(id.asString())) {
        m_allVideoPlayer->erase(id.asString());
        destroyContext(*earlier);
    }
    context->setUid(id.asString());
    context->setUserId(name);
    (*m_allVideoPlayer)[id.asString()] = context;
    context->setDelegate(Ref<NSObject>(this));
    context->setWebviewId(JSFrameContextID());
    context->videoPlayView()->setAppFrame(JSFrameContext());
    if (!name)
        context->setHostedView(webviewScrollView());
}

Ref<foundation::NSData> TGVideo::getVideoPlayerById(Ref<TGMethod> method)
{
    auto const name = TGPluginParamHelper::getStringValue(method->getArgumentAtIndex(0));
    auto found = name ? __getVideoContextByName(*name) : nullptr;
    return resultWithJSON(Value::dictionary({
        { "uid", found ? found->uid() : std::string() },
        { "name", found ? found->userId().value_or("") : std::string() },
    }));
}

Ref<NSObject> TGVideo::__getNativeViewById(std::string const& playerId) const
{
    auto found = context(playerId);
    return found ? Ref<NSObject>(found->videoPlayView()) : nullptr;
}

// Actions on a player.

void TGVideo::resize(Ref<TGMethod> method)
{
    auto const& position = method->getArgumentAtIndex(1);
    if (auto found = contextFor(*method); found && position.isArray())
        found->setFrame(rectOf(position));
}

void TGVideo::VideoPlayer_show(Ref<TGMethod> method)
{
    if (auto found = contextFor(*method))
        found->setHidden(false);
}

void TGVideo::VideoPlayer_hide(Ref<TGMethod> method)
{
    if (auto found = contextFor(*method))
        found->setHidden(true);
}

void TGVideo::VideoPlayer_play(Ref<TGMethod> method)
{
    if (auto found = contextFor(*method))
        found->videoPlayView()->play();
}

void TGVideo::VideoPlayer_pause(Ref<TGMethod> method)
{
    if (auto found = contextFor(*method))
        found->videoPlayView()->pause();
}

void TGVideo::VideoPlayer_stop(Ref<TGMethod> method)
{
    if (auto found = contextFor(*method))
        found->videoPlayView()->stop();
}

void TGVideo::VideoPlayer_seek(Ref<TGMethod> method)
{
    double const position = TGPluginParamHelper::getFloatValue(method->getArgumentAtIndex(1), -1);
    if (auto found = contextFor(*method); found && position >= 0)
        found->videoPlayView()->seek(static_cast<float>(position));
}

void TGVideo::VideoPlayer_playbackRate(Ref<TGMethod> method)
{
    double const rate = TGPluginParamHelper::getFloatValue(method->getArgumentAtIndex(1), -1);
    if (auto found = contextFor(*method); found && rate >= 0)
        found->videoPlayView()->playbackReate(static_cast<float>(rate));
}

void TGVideo::VideoPlayer_sendDanmu(Ref<TGMethod> method)
{
    if (auto found = contextFor(*method))
        found->videoPlayView()->playView()->sendDanmaku(method->getArgumentAtIndex(1));
}

void TGVideo::VideoPlayer_requestFullScreen(Ref<TGMethod> method)
{
    if (auto found = contextFor(*method))
        found->videoPlayView()->requestFullScreen(H5VideoPlaySetting::directionFromObject(method->getArgumentAtIndex(1)));
}

void TGVideo::VideoPlayer_exitFullScreen(Ref<TGMethod> method)
{
    if (auto found = contextFor(*method))
        found->videoPlayView()->exitFullScreenForjs();
}

void TGVideo::VideoPlayer_hideStatusBar(Ref<TGMethod> method)
{
    if (auto found = contextFor(*method))
        found->hideStatusBar();
}

void TGVideo::VideoPlayer_showStatusBar(Ref<TGMethod> method)
{
    if (auto found = contextFor(*method))
        found->showStatusBar();
}

void TGVideo::VideoPlayer_addEventListener(Ref<TGMethod> method)
{
    auto found = contextFor(*method);
    auto const& type = method->getArgumentAtIndex(1);
    if (!found || !type.isString() || type.asString().empty())
        return;
    auto const& callbackId = method->getArgumentAtIndex(2);
    found->setListener(callbackId.isString() ? callbackId.asString() : std::string(), foundation::asciiLowercased(type.asString()),
        method->htmlID());
}

void TGVideo::VideoPlayer_close(Ref<TGMethod> method)
{
    auto found = contextFor(*method);
    if (!found)
        return;
    m_allVideoPlayer->erase(found->uid());
    destroyContext(*found);
}

// Options.

void TGVideo::VideoPlayer_setOptions(Ref<TGMethod> method)
{
    auto found = contextFor(*method);
    auto const& options = method->getArgumentAtIndex(1);
    if (!found || !options.isDictionary() || options.size() == 0)
        return;
    auto front = found->videoPlayView();
    auto player = front->playView();
    for (auto const& [entryKey, value] : options.asDictionary()) {
        std::string const key = foundation::asciiLowercased(entryKey);
        if (key == "direction") {
            player->setControlValue(Value(H5VideoPlaySetting::directionFromObject(value)), "direction");
        } else if (key == "danmu-list") {
            player->clearDanmaku();
            for (auto const& comment : value.asArray())
                player->sendDanmaku(comment);
        } else if (key == "position") {
            if (value.isString())
                moveContainer(*found, value.asString());
        } else if (key == "src") {
            player->setControlValue(value.isString() ? Value(h5Path2SysPath(value.asString())) : value, key);
        } else {
            player->setControlValue(value, key);
        }
    }
    auto const& style = options.asDictionary();
    for (auto key : { g_tmb_string_width, g_tmb_string_height, g_tmb_string_top, g_tmb_string_left }) {
        if (style.find(key)) {
            __setNativeView(*front, style);
            break;
        }
    }
}

void TGVideo::moveContainer(H5VideoContext& context, std::string const& position)
{
    auto view = context.videoPlayView();
    auto& setting = *view->setting();
    auto frame = view->appFrame();
    auto container = view->superview();
    if (!frame || !container)
        return;
    if (position == g_tmb_string_absolute && setting.position == std::string(g_tmb_string_static)) {
        frame->addSubview(container);
        frame->bringSubviewToFront(container);
        setting.position = std::string(g_tmb_string_absolute);
    } else if (position == g_tmb_string_static && setting.position == std::string(g_tmb_string_absolute)) {
        if (auto engine = frame->webEngine(); engine && engine->webview())
            engine->webview()->addSubview(container);
        setting.position = std::string(g_tmb_string_static);
    }
}

void TGVideo::__setNativeView(H5VideoPlayView& view, Value::Dictionary const& style)
{
    view.setOptions(style);
    auto app = appContext();
    auto stack = app ? app->appWindow() : nullptr;
    if (!stack)
        return;
    Ref<TMBNView> nview(&view);
    if (view.belongTo() == TMBNViewOwnerFrame) {
        if (auto frame = stack->getFrameByID(view.parent()))
            frame->layoutNView(nview);
    } else if (view.belongTo() == TMBNViewOwnerWindowStack) {
        stack->layoutNView(nview);
    }
}

// Events.

void TGVideo::sendEvent(std::string const&, std::string const& callbackId, Ref<NSObject> params, std::string const& webviewId)
{
    Value const detail = params ? foundation::unbox(params.get()) : Value(Value::Dictionary {});
    toSucessCallback(callbackId, webviewId, detail.asDictionary(), true);
}

// Frames.

bool TGVideo::belongsTo(H5VideoContext const& context, TMBCoreAppFrame const& frame) const
{
    auto view = context.videoPlayView();
    return context.webviewId() == frame.frameID() || (view && !view->parent().empty() && view->parent() == frame.frameID());
}

void TGVideo::enumerateVideoContext(TMBCoreAppFrame const& frame, std::function<void(H5VideoContext&)> const& visit)
{
    if (!m_allVideoPlayer)
        return;
    std::vector<Ref<H5VideoContext>> matching;
    for (auto const& [id, context] : *m_allVideoPlayer) {
        if (belongsTo(*context, frame))
            matching.push_back(context);
    }
    for (auto const& context : matching)
        visit(*context);
}

void TGVideo::onAppFrameWillClose(Ref<TMBCoreAppFrame> frame)
{
    if (!frame || !m_allVideoPlayer)
        return;
    std::vector<std::string> closed;
    enumerateVideoContext(*frame, [&](H5VideoContext& context) {
        closed.push_back(context.uid());
        destroyContext(context);
    });
    for (auto const& id : closed)
        m_allVideoPlayer->erase(id);
}

void TGVideo::onAppFrameDidShow(Ref<TMBCoreAppFrame> frame)
{
    if (frame)
        enumerateVideoContext(*frame, [](H5VideoContext& context) { context.setHidden(false); });
}

void TGVideo::onAppFrameDidHidden(Ref<TMBCoreAppFrame> frame)
{
    if (frame)
        enumerateVideoContext(*frame, [](H5VideoContext& context) { context.setHidden(true); });
}
