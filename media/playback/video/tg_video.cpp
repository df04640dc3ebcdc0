/*
 * Turns script actions into calls on video player contexts. defineMethods binds each selector to
 * the argument count it needs. Each action reads its TGMethod by position, looks up the player
 * whose id is argument 0 in m_players, and drives that context or its view. VideoPlayer builds a
 * context from a frame rectangle and a style dictionary, maps the source and poster through
 * playerSourcePath against the calling frame's base address, and files the context under the id
 * and the calling page. VideoPlayer_setOptions applies keys one at a time and then lays the view
 * out again through the app window when a geometry key is present.
 */
#include "media/playback/video/tg_video.h"

#include "media/playback/video/player_source_path.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

OBJC_DEFINE_CLASS(TGVideo)

using foundation::Value;

namespace {

// [left, top, width, height]: numbers (and booleans) as they are, anything else 0.
CGRect rectOf(runtime::CallArguments const& position)
{
    // An empty or missing position gives the zero rectangle, so the player starts with no size
    // until a resize.
    if (position.count() == 0)
        return {};
    // Each entry is narrowed to float precision before it goes into the rectangle; 0.1, for
    // example, arrives as about 0.100000001. [10, 20, 300, 200] becomes origin (10, 20) and size
    // 300 × 200.
    auto at = [&](std::size_t i) { return static_cast<double>(static_cast<float>(position[i].asDouble())); };
    return { { at(0), at(1) }, { at(2), at(3) } };
}

// The player id alone, or with the one value the action takes.
constexpr TMBArity kPlayer { 1 };
constexpr TMBArity kPlayerAndValue { 2 };

}

void TGVideo::defineMethods(objc::ClassBuilder<TGVideo>& b)
{
    TMBScriptActions::action(b, "VideoPlayer:", &TGVideo::VideoPlayer, kPlayer);
    // No arity is given here: a missing name makes the action answer with empty uid and name.
    TMBScriptActions::action(b, "getVideoPlayerById:", &TGVideo::getVideoPlayerById);
    TMBScriptActions::action(b, "resize:", &TGVideo::resize, kPlayerAndValue);
    TMBScriptActions::action(b, "VideoPlayer_show:", &TGVideo::VideoPlayer_show, kPlayer);
    TMBScriptActions::action(b, "VideoPlayer_hide:", &TGVideo::VideoPlayer_hide, kPlayer);
    TMBScriptActions::action(b, "VideoPlayer_play:", &TGVideo::VideoPlayer_play, kPlayer);
    TMBScriptActions::action(b, "VideoPlayer_pause:", &TGVideo::VideoPlayer_pause, kPlayer);
    TMBScriptActions::action(b, "VideoPlayer_stop:", &TGVideo::VideoPlayer_stop, kPlayer);
    TMBScriptActions::action(b, "VideoPlayer_seek:", &TGVideo::VideoPlayer_seek, kPlayerAndValue);
    TMBScriptActions::action(b, "VideoPlayer_playbackRate:", &TGVideo::VideoPlayer_playbackRate, kPlayerAndValue);
    TMBScriptActions::action(b, "VideoPlayer_sendDanmu:", &TGVideo::VideoPlayer_sendDanmu, kPlayerAndValue);
    // Without a direction it goes full screen all the same.
    TMBScriptActions::action(b, "VideoPlayer_requestFullScreen:", &TGVideo::VideoPlayer_requestFullScreen, kPlayer);
    TMBScriptActions::action(b, "VideoPlayer_exitFullScreen:", &TGVideo::VideoPlayer_exitFullScreen, kPlayer);
    TMBScriptActions::action(b, "VideoPlayer_hideStatusBar:", &TGVideo::VideoPlayer_hideStatusBar, kPlayer);
    TMBScriptActions::action(b, "VideoPlayer_showStatusBar:", &TGVideo::VideoPlayer_showStatusBar, kPlayer);
    TMBScriptActions::action(b, "VideoPlayer_setOptions:", &TGVideo::VideoPlayer_setOptions, kPlayerAndValue);
    // The event name; without a callback id the event loses its listener.
    TMBScriptActions::action(b, "VideoPlayer_addEventListener:", &TGVideo::VideoPlayer_addEventListener, kPlayerAndValue);
    TMBScriptActions::action(b, "VideoPlayer_close:", &TGVideo::VideoPlayer_close, kPlayer);
    // A plain method rather than a script action, so other plugins can call it with a player id
    // string.
    b.method("__getNativeViewById:", &TGVideo::__getNativeViewById);
}

std::string TGVideo::h5Path2SysPath(std::string const& path) const
{
    // Without a calling frame the base path is empty, so relative paths are resolved against
    // nothing.
    auto frame = JSFrameContext();
    return media::playerSourcePath(path, frame ? frame->baseURL() : std::string(), pathContext());
}

Ref<H5VideoContext> TGVideo::context(std::string const& playerId) const { return m_players.find(playerId); }

Ref<H5VideoContext> TGVideo::contextFor(runtime::CallArguments const& args) const
{
    // A missing or non-string id finds no player, and every action that uses this then does
    // nothing.
    auto const id = args.string(0);
    return id ? m_players.find(*id) : nullptr;
}

Ref<H5VideoContext> TGVideo::__getVideoContextByName(std::string const& name) const
{
    // Contexts without a name are skipped. The first match in table order wins, and case is
    // ignored, so "Main" is found by "main".
    for (auto const& context : m_players.all()) {
        if (context->userId() && foundation::equalsIgnoringAsciiCase(*context->userId(), name))
            return context;
    }
    return nullptr;
}

// Creating a player.

void TGVideo::VideoPlayer(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto const id = args.string(0);
    // Without an id no player is made and nothing is reported.
    if (!id)
        return;
    CGRect const rect = rectOf(args.array(1));
    Value::Dictionary styles = args.options(2).value().asDictionary();
    // A style without a position gets "static", which is the state that moveContainer expects when
    // a later "absolute" comes in.
    if (!styles.find(g_tmb_string_position))
        styles.set(std::string(g_tmb_string_position), std::string(g_tmb_string_static));
    auto const name = args.text(3);

    auto setting = H5VideoPlaySetting::initWithOptions(Value(styles));
    // Only the source and poster are mapped to file-system paths. Web addresses pass through as
    // they are.
    if (setting->url)
        setting->url = h5Path2SysPath(*setting->url);
    if (setting->poster)
        setting->poster = h5Path2SysPath(*setting->poster);
    auto context = objc::make<H5VideoContext>(*this)->initWithFrame(rect, setting, styles);
    context->setUid(*id);
    context->setUserId(name);
    // The player remembers the calling page, and its view is placed in the calling frame just
    // below.
    context->setWebviewId(JSFrameContextID());
    // A player under the same id is destroyed first: it would play on where no action reaches it.
    m_players.add(*id, method->htmlID(), context);
    context->videoPlayView()->setAppFrame(JSFrameContext());
    // A player with no name is hosted in the page's scroll view. A named player keeps whatever
    // hosting its context gives it.
    if (!name)
        context->setHostedView(webviewScrollView());
}

Ref<foundation::NSData> TGVideo::getVideoPlayerById(Ref<TGMethod> method)
{
    auto const name = runtime::CallArguments(*method).text(0);
    auto found = name ? __getVideoContextByName(*name) : nullptr;
    // When nothing matches, the answer is {"uid": "", "name": ""} rather than an error.
    return resultWithJSON(Value::dictionary({
        { "uid", found ? found->uid() : std::string() },
        { "name", found ? found->userId().value_or("") : std::string() },
    }));
}

Ref<NSObject> TGVideo::__getNativeViewById(std::string const& playerId) const
{
    auto found = context(playerId);
    // The player's view goes out as a plain object, or null when no player has that id.
    return found ? Ref<NSObject>(found->videoPlayView()) : nullptr;
}

// Actions on a player.

void TGVideo::resize(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // A non-array second argument leaves the frame as it is, so resize never collapses a player to
    // zero by accident.
    if (auto found = contextFor(args); found && args[1].isArray())
        found->setFrame(rectOf(args.array(1)));
}

void TGVideo::VideoPlayer_show(Ref<TGMethod> method)
{
    if (auto found = contextFor(runtime::CallArguments(*method)))
        found->setHidden(false);
}

void TGVideo::VideoPlayer_hide(Ref<TGMethod> method)
{
    if (auto found = contextFor(runtime::CallArguments(*method)))
        found->setHidden(true);
}

void TGVideo::VideoPlayer_play(Ref<TGMethod> method)
{
    if (auto found = contextFor(runtime::CallArguments(*method)))
        found->videoPlayView()->play();
}

void TGVideo::VideoPlayer_pause(Ref<TGMethod> method)
{
    if (auto found = contextFor(runtime::CallArguments(*method)))
        found->videoPlayView()->pause();
}

void TGVideo::VideoPlayer_stop(Ref<TGMethod> method)
{
    if (auto found = contextFor(runtime::CallArguments(*method)))
        found->videoPlayView()->stop();
}

void TGVideo::VideoPlayer_seek(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // A missing or non-number position defaults to -1 and is ignored. A position of 0 is taken and
    // seeks to the start.
    double const position = args.number(1, -1);
    if (auto found = contextFor(args); found && position >= 0)
        found->videoPlayView()->seek(static_cast<float>(position));
}

void TGVideo::VideoPlayer_playbackRate(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // The same rule applies to the rate: a negative or missing value is dropped, and 0 is passed
    // on.
    double const rate = args.number(1, -1);
    if (auto found = contextFor(args); found && rate >= 0)
        found->videoPlayView()->playbackReate(static_cast<float>(rate));
}

void TGVideo::VideoPlayer_sendDanmu(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // The comment value goes to the view as it is. The view drops it when comments are off and
    // queues it while nothing plays.
    if (auto found = contextFor(args))
        found->videoPlayView()->playView()->sendDanmaku(args[1]);
}

void TGVideo::VideoPlayer_requestFullScreen(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // The direction comes from argument 1. An absent value still yields a direction, so the
    // request goes ahead.
    if (auto found = contextFor(args))
        found->videoPlayView()->requestFullScreen(H5VideoPlaySetting::directionFromObject(args[1]));
}

void TGVideo::VideoPlayer_exitFullScreen(Ref<TGMethod> method)
{
    if (auto found = contextFor(runtime::CallArguments(*method)))
        found->videoPlayView()->exitFullScreenForjs();
}

void TGVideo::VideoPlayer_hideStatusBar(Ref<TGMethod> method)
{
    if (auto found = contextFor(runtime::CallArguments(*method)))
        found->hideStatusBar();
}

void TGVideo::VideoPlayer_showStatusBar(Ref<TGMethod> method)
{
    if (auto found = contextFor(runtime::CallArguments(*method)))
        found->showStatusBar();
}

void TGVideo::VideoPlayer_addEventListener(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto found = contextFor(args);
    // The event name must be a non-empty string. It is lowercased, so "Play" and "play" name the
    // same listener.
    auto const type = args.nonEmptyString(1);
    if (!found || !type)
        return;
    found->setListener(args.string(2).value_or(std::string()), foundation::asciiLowercased(*type), method->htmlID());
}

void TGVideo::VideoPlayer_close(Ref<TGMethod> method)
{
    // Closing goes through the table by the context's own uid, so the table's destroy runs and the
    // entry is dropped.
    if (auto found = contextFor(runtime::CallArguments(*method)))
        m_players.close(found->uid());
}

// Options.

void TGVideo::VideoPlayer_setOptions(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto found = contextFor(args);
    auto const options = args.options(1);
    // A missing, non-dictionary or empty options value changes nothing, not even the layout.
    if (!found || !options.isDictionary() || options.value().size() == 0)
        return;
    auto front = found->videoPlayView();
    auto player = front->playView();
    auto const& style = options.value().asDictionary();
    for (auto const& [entryKey, value] : style) {
        // Keys are matched lowercased and passed on lowercased, so "SRC" is handled as "src".
        std::string const key = foundation::asciiLowercased(entryKey);
        if (key == "direction") {
            player->setControlValue(Value(H5VideoPlaySetting::directionFromObject(value)), "direction");
        } else if (key == "danmu-list") {
            // "danmu-list" replaces the comments rather than adding to them. Each new comment then
            // passes the view's usual checks, so with comments off the list is only cleared.
            player->clearDanmaku();
            for (auto const& comment : value.asArray())
                player->sendDanmaku(comment);
        } else if (key == "position") {
            // A non-string position is skipped without touching the view.
            if (value.isString())
                moveContainer(*found, value.asString());
        } else if (key == "src") {
            // A string source is mapped like the one given at creation. Any other value reaches
            // the view as it is.
            player->setControlValue(value.isString() ? Value(h5Path2SysPath(value.asString())) : value, key);
        } else {
            player->setControlValue(value, key);
        }
    }
    // These keys are looked up as given, not lowercased, so only their exact spelling triggers the
    // layout. A single match lays the view out once with the whole style.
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
    // A view not placed in an app frame, or without a container, stays where it is.
    if (!frame || !container)
        return;
    // Only a real change moves anything: absolute from static lifts the container into the frame
    // above the page, and static from absolute puts it back into the page's web view. Any other
    // value, or a repeat of the current state, does nothing.
    if (position == g_tmb_string_absolute && setting.position == std::string(g_tmb_string_static)) {
        frame->addSubview(container);
        frame->bringSubviewToFront(container);
        setting.position = std::string(g_tmb_string_absolute);
    } else if (position == g_tmb_string_static && setting.position == std::string(g_tmb_string_absolute)) {
        // The setting goes back to static even when the frame has no web view to take the
        // container.
        if (auto engine = frame->webEngine(); engine && engine->webview())
            engine->webview()->addSubview(container);
        setting.position = std::string(g_tmb_string_static);
    }
}

void TGVideo::__setNativeView(H5VideoPlayView& view, Value::Dictionary const& style)
{
    // The options are applied first in every case. Without an app window stack the view is only
    // restyled, not laid out.
    view.setOptions(style);
    auto app = appContext();
    auto stack = app ? app->appWindow() : nullptr;
    if (!stack)
        return;
    Ref<TMBNView> nview(&view);
    // A view owned by a frame is laid out by that frame, found by the parent id. A view owned by
    // the window stack is laid out by the stack. Any other owner gets no layout here.
    if (view.belongTo() == TMBNViewOwnerFrame) {
        if (auto frame = stack->getFrameByID(view.parent()))
            frame->layoutNView(nview);
    } else if (view.belongTo() == TMBNViewOwnerWindowStack) {
        stack->layoutNView(nview);
    }
}

// Frames.

void TGVideo::onAppFrameDidShow(Ref<TMBCoreAppFrame> frame)
{
    // A null frame is ignored. Otherwise every player filed under that frame's id is shown again.
    if (!frame)
        return;
    for (auto const& context : m_players.inFrame(frame->frameID()))
        context->setHidden(false);
}

void TGVideo::onAppFrameDidHidden(Ref<TMBCoreAppFrame> frame)
{
    // Hiding goes to the context, which hides the player's container along with the view.
    if (!frame)
        return;
    for (auto const& context : m_players.inFrame(frame->frameID()))
        context->setHidden(true);
}
