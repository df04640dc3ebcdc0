/*
 * Implements the video page component. The framework's hooks build a play setting from the
 * element's attributes and a WXH5VideoContext whose container is returned as the view; the first
 * creatFrame then builds the player view inside it. Numbered exports and attribute changes reach
 * the player view through playerView() and do nothing until it exists. The context reports back
 * through the delegate methods at the end, which filter events by the per-event flags that
 * addEvent and removeEvent set, and resize the cover child on full-screen changes.
 */
#include "media/playback/video_component/tg_wx_video_component.h"

#include "media/playback/video/player_source_path.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/page/export_method.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/paths/jt_path_util.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

using foundation::NSDictionary;
using foundation::Value;

OBJC_DEFINE_CLASS(TGWXVideoComponent)

void TGWXVideoComponent::defineMethods(objc::ClassBuilder<TGWXVideoComponent>& b)
{
    using C = TGWXVideoComponent;
    // Zero-argument exports share one member-pointer type, so they sit in a table. The
    // one-argument ones below are bound one by one.
    static constexpr std::pair<char const*, void (C::*)()> kPlain[] {
        { "play", &C::play },
        { "pause", &C::pause },
        { "stop", &C::stop },
        { "exitFullScreen", &C::exitFullScreen },
        { "hideStatusBar", &C::hideStatusBar },
        { "showStatusBar", &C::showStatusBar },
    };
    for (auto const& [selector, member] : kPlain)
        b.method(selector, member);
    b.method("playbackRate:", &C::playbackRate);
    b.method("seek:", &C::seek);
    b.method("sendDanmu:", &C::sendDanmu);
    b.method("requestFullScreen:", &C::requestFullScreen);
    // Export numbers follow the list order from 51, so play is 51 and showStatusBar is 60.
    // Inserting a name here renumbers every later export.
    unsigned number = 51;
    for (char const* exported : { "play", "pause", "stop", "playbackRate:", "seek:", "sendDanmu:", "requestFullScreen:",
             "exitFullScreen", "hideStatusBar", "showStatusBar" })
        runtime::exportMethod(b.cls(), number++, exported);

    b.method("convertVideoUrlString:", &C::convertVideoUrlString);
    // These selectors come from the context's delegate protocol, so the context's sendIfResponds
    // calls reach these members.
    b.method(WXH5VideoContext::kSendEvent, &C::sendEvent);
    b.method(WXH5VideoContext::kEnterFullScreen, &C::videoPlayerEnterFullScreen);
    b.method(WXH5VideoContext::kExitFullScreen, &C::videoPlayerExitFullScreen);
    b.method("fullscreenchange:interfaceOrientation:", &C::fullscreenchange);
    b.property("setting", &C::setting);
    b.property("videoContext", &C::videoContext);
    b.property("subCoverView", &C::subCoverView);
    b.conformsTo(WXH5VideoContextDelegateProtocol());
}

TGWXVideoComponent::~TGWXVideoComponent()
{
    // Destroying the context also brings the engine back from full screen if this player had it
    // there.
    if (m_videoContext)
        m_videoContext->destroy();
}

Ref<WXComponent> TGWXVideoComponent::initWithRef(std::string const& ref, std::string const& type, Ref<NSDictionary> styles,
    Ref<NSDictionary> attributes, Ref<foundation::NSArray> events, Ref<QNKavoInstance> weexInstance)
{
    WXComponent::initWithRef(ref, type, std::move(styles), std::move(attributes), std::move(events), std::move(weexInstance));
    // The attributes are kept so VideoPlayer can build the setting later, from whichever hook runs
    // first.
    m_pattributes = this->attributes();
    return Ref<WXComponent>(this);
}

// The page framework's hooks.

Ref<uikit::UIView> TGWXVideoComponent::loadView()
{
    // Either this hook or layoutDidFinish may run first, so both build the context on demand. Only
    // the empty container exists at this point.
    if (!m_videoContext)
        VideoPlayer();
    return m_videoContext->tVideoPlayView();
}

void TGWXVideoComponent::viewDidLoad()
{
    WXComponent::viewDidLoad();
    // The base hook runs first so view() is available. The first creatFrame also creates the
    // player view.
    creatFrame();
    // The element defaults to 300 by 225 pixels when the page gives no size.
    objc::send(this, "qn_setDefaultWidthPixel:defaultHeightPixel:", kDefaultWidth, kDefaultHeight);
}

void TGWXVideoComponent::layoutDidFinish()
{
    if (!m_videoContext)
        VideoPlayer();
    creatFrame();
}

void TGWXVideoComponent::creatFrame()
{
    auto shown = view();
    // Without a view the context gets a zero rect. The setting is only used the first time, when
    // the player view is made.
    m_videoContext->creatFrame(shown ? shown->frame() : CGRect {}, m_setting, nullptr);
}

void TGWXVideoComponent::VideoPlayer()
{
    // The source is mapped as a local file URL where possible. The poster is mapped only when
    // there is an active app and the setting has a poster.
    m_setting = WXH5VideoPlaySetting::initWithOptions(foundation::unbox(m_pattributes));
    if (m_setting->url)
        m_setting->url = convertVideoUrlString(*m_setting->url);
    auto core = TMBCore::Instance();
    auto manager = core ? core->appManager() : nullptr;
    if (auto app = manager ? manager->activeApp() : nullptr; app && m_setting->poster)
        m_setting->poster = media::playerSourcePath(*m_setting->poster, app->workRootPath(), app->pathContext());
    // The context holds its delegate weakly, and the component owns the context, so neither keeps
    // the other alive in a cycle.
    m_videoContext = objc::make<WXH5VideoContext>()->initWithFrame({});
    m_videoContext->setDelegate(Ref<NSObject>(this));
}

void TGWXVideoComponent::insertSubview(Ref<WXComponent> subcomponent, foundation::NSInteger)
{
    // Only the cover is shown; the base's placing is not used.
    auto player = playerView();
    // Children that are not covers return here without being placed anywhere, because the base
    // placing is never called.
    if (!subcomponent || subcomponent->type() != kCoverType || !player)
        return;
    auto cover = subcomponent->view();
    if (!cover)
        return;
    player->addSubview(cover);
    // The cover is held weakly, so fullscreenchange does nothing once the cover is gone.
    m_subCoverView = subcomponent;
    // This component's calculated size at insertion is what fullscreenchange restores on the cover
    // when full screen ends.
    m_initViewSize = calculatedFrame().size;
    player->bringSubviewToFront(cover);
}

void TGWXVideoComponent::updateAttributes(Ref<NSDictionary> changes)
{
    setOptions(std::move(changes));
}

void TGWXVideoComponent::setOptions(Ref<NSDictionary> changes)
{
    auto player = playerView();
    // Changes that arrive before the player view exists are not applied here.
    if (!changes || changes->count() == 0 || !player)
        return;
    for (auto const& [key, object] : changes->entries()) {
        Value const value = foundation::unbox(object);
        if (key == "direction") {
            // The direction is sent as a code: for example, 90 becomes 1 and 0 stays 0.
            player->setControlValue(Value(WXH5VideoPlaySetting::directionFromObject(value)), key);
        } else if (key == "danmuList") {
            // Existing comments are cleared and each list item is sent again, so the new list
            // replaces the old one.
            player->clearDanmaku();
            for (auto const& comment : value.asArray())
                __sendDanmu(comment);
        } else if (key == "src" && value.isString()) {
            // Only a string src is mapped. Any other src value falls through to the last branch
            // unchanged.
            player->setControlValue(Value(convertVideoUrlString(value.asString())), key);
        } else {
            player->setControlValue(value, key);
        }
    }
}

void TGWXVideoComponent::addEvent(std::string const& name)
{
    if (bool* flag = flagOf(name))
        *flag = true;
}

void TGWXVideoComponent::removeEvent(std::string const& name)
{
    if (bool* flag = flagOf(name))
        *flag = false;
}

bool* TGWXVideoComponent::flagOf(std::string const& name)
{
    // Rebuilt on each call because it holds this object's member addresses. Unknown names give
    // null, so addEvent and removeEvent ignore them.
    std::pair<char const*, bool*> const flags[] {
        { "play", &m_isplay },
        { "pause", &m_ispause },
        { "ended", &m_isended },
        { "timeupdate", &m_istimeupdate },
        { "fullscreenchange", &m_isfullscreenchange },
        { "waiting", &m_iswaiting },
        { "error", &m_iserror },
        { "fullscreenclick", &m_fullscreenclick },
        { "controlstoggle", &m_controlstoggle },
        { "click", &m_click },
    };
    for (auto const& [event, flag] : flags) {
        if (name == event)
            return flag;
    }
    return nullptr;
}

bool TGWXVideoComponent::listensTo(std::string const& name) const
{
    // flagOf only returns an address and nothing is written through it here. The result is false
    // for unknown names.
    bool const* flag = const_cast<TGWXVideoComponent*>(this)->flagOf(name);
    return flag && *flag;
}

// Exports.

Ref<WXH5VideoPlayView> TGWXVideoComponent::playerView() const
{
    // Null until the context exists and its first creatFrame has made the player view.
    return m_videoContext ? m_videoContext->videoPlayView() : nullptr;
}

void TGWXVideoComponent::play()
{
    if (auto player = playerView())
        player->play();
}

void TGWXVideoComponent::pause()
{
    if (auto player = playerView())
        player->pause();
}

void TGWXVideoComponent::stop()
{
    if (auto player = playerView())
        player->stop();
}

void TGWXVideoComponent::playbackRate(Ref<NSObject> rate)
{
    // A missing value falls back to -1, which the check rejects. 0 passes: a rate of 1.5 reaches
    // the player as 1.5f.
    double const value = TGPluginParamHelper::getFloatValue(foundation::unbox(rate), -1);
    if (auto player = playerView(); player && value >= 0)
        player->playbackReate(static_cast<float>(value));
}

void TGWXVideoComponent::seek(Ref<NSObject> seconds)
{
    // The same -1 fallback applies, so only positions of 0 seconds or later are sent.
    double const value = TGPluginParamHelper::getFloatValue(foundation::unbox(seconds), -1);
    if (auto player = playerView(); player && value >= 0)
        player->seek(static_cast<float>(value));
}

void TGWXVideoComponent::sendDanmu(Ref<NSObject> comment)
{
    __sendDanmu(foundation::unbox(comment));
}

void TGWXVideoComponent::__sendDanmu(Value const& comment)
{
    if (auto player = playerView())
        player->sendDanmaku(comment);
}

void TGWXVideoComponent::requestFullScreen(Ref<NSObject> options)
{
    Value const given = foundation::unbox(options);
    // {"direction": 90} gives code 1. A non-dictionary argument passes an empty value to the
    // mapping.
    if (auto player = playerView())
        player->requestFullScreen(WXH5VideoPlaySetting::directionFromObject(given.isDictionary() ? given["direction"] : Value()));
}

void TGWXVideoComponent::exitFullScreen()
{
    if (auto player = playerView())
        player->exitFullScreenForjs();
}

void TGWXVideoComponent::hideStatusBar()
{
    if (m_videoContext)
        m_videoContext->hideStatusBar();
}

void TGWXVideoComponent::showStatusBar()
{
    if (m_videoContext)
        m_videoContext->showStatusBar();
}

std::string TGWXVideoComponent::convertVideoUrlString(std::string const& source) const
{
    bool const local = std::ranges::any_of(std::initializer_list<char const*> { "/", "_doc", "../", "./" },
        [&](char const* prefix) { return source.starts_with(prefix); });
    auto core = TMBCore::Instance();
    auto manager = core ? core->appManager() : nullptr;
    auto app = manager ? manager->activeApp() : nullptr;
    if (!local || !app)
        return source;
    // The mapped path must exist; otherwise the original text comes back. The error_code overload
    // keeps a failed check from throwing.
    auto mapped = JTPathUtil::h5Path2SysPath(source, {}, app->pathContext());
    std::error_code error;
    if (!mapped || !std::filesystem::exists(*mapped, error))
        return source;
    // A found file becomes its file URL's absolute string.
    return foundation::NSURL::fileURLWithPath(mapped->string())->absoluteString();
}

// The context's delegate.

void TGWXVideoComponent::sendEvent(std::string const& name, Ref<NSObject> params)
{
    // Events fire only while the page's flag for that name is set. params is cast to a dictionary
    // before firing.
    if (listensTo(name))
        fireEvent(name, objc::ref_cast<NSDictionary>(params));
}

void TGWXVideoComponent::fullscreenchange(bool entering, long orientation)
{
    auto cover = m_subCoverView.lock();
    if (!cover)
        return;
    auto& node = cover->flexCssNode();
    // Leaving full screen restores the size recorded when the cover was inserted.
    if (!entering) {
        node.setStyleWidth(static_cast<float>(m_initViewSize.width));
        node.setStyleHeight(static_cast<float>(m_initViewSize.height));
        return;
    }
    // On a 390×844 screen, portrait (1) gives width 390 and height 844. Any other orientation
    // gives 844 by 390.
    CGSize const screen = uikit::UIScreen::mainScreen()->bounds().size;
    double const shorter = std::min(screen.width, screen.height);
    double const longer = std::max(screen.width, screen.height);
    bool const portrait = orientation == uikit::UIInterfaceOrientationPortrait;
    node.setStyleWidth(static_cast<float>(portrait ? shorter : longer));
    node.setStyleHeight(static_cast<float>(portrait ? longer : shorter));
}
