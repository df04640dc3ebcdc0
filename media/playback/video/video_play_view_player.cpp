// The player view's movie player: its options from the record, its making and dropping, the
// orientation fix, the poster and the centre button.

#include "media/playback/video/video_play_view.h"

#include "media/playback/player_views/h5_video_image.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "runtime/device/jt_user_agent_util.h"
#include "runtime/media/qn_video_info_model.h"
#include "runtime/net/qn_kavo_cookie_manager.h"
#include "runtime/paths/qn_url_encode.h"
#include "runtime/plugin/background_work.h"

#include <cmath>

using movieplayer::MoviePlayerController;
using movieplayer::MoviePlayerOptions;

namespace {

// The format option key under which a header named as a user agent is stored. buildPlayerOptions
// also reads it to see whether the default is still set.
constexpr char kFormatUserAgentKey[] = "user-agent";

// A header line may not end early: CR or LF would start lines of the sender's choosing.
bool isHeaderSafe(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

// Drops '-' and '_' and lowercases the rest, so "User-Agent", "user_agent" and "USERAGENT" all
// match.
bool namesUserAgent(std::string const& name)
{
    std::string letters;
    for (char c : name) {
        if (c != '-' && c != '_')
            letters += c;
    }
    return foundation::asciiLowercased(letters) == "useragent";
}

// Maps an advanced entry's type name to a player option category. An unknown name gives nullopt,
// and the entry is skipped.
std::optional<int> optionCategoryNamed(std::string const& type)
{
    static constexpr std::pair<char const*, int> kCategories[] {
        { "format", movieplayer::MoviePlayerOptionCategoryFormat },
        { "codec", movieplayer::MoviePlayerOptionCategoryCodec },
        { "sws", movieplayer::MoviePlayerOptionCategorySws },
        { "player", movieplayer::MoviePlayerOptionCategoryPlayer },
    };
    for (auto const& [name, category] : kCategories) {
        if (type == name)
            return category;
    }
    return std::nullopt;
}

// objectFit 1 fills and 2 aspect-fills; any other value aspect-fits. contentModeFor uses the same
// numbers, so the player and the poster stay in step.
long scalingModeFor(long objectFit)
{
    switch (objectFit) {
    case 1:
        return movieplayer::MovieScalingModeFill;
    case 2:
        return movieplayer::MovieScalingModeAspectFill;
    default:
        return movieplayer::MovieScalingModeAspectFit;
    }
}

uikit::NSInteger contentModeFor(long objectFit)
{
    switch (objectFit) {
    case 1:
        return uikit::UIViewContentModeScaleToFill;
    case 2:
        return uikit::UIViewContentModeScaleAspectFill;
    default:
        return uikit::UIViewContentModeScaleAspectFit;
    }
}

}

Ref<foundation::NSURL> VideoPlayView::sourceURL() const
{
    // Needs options().url to be set, which createPlayView ensures. Under slashPathsAreFiles a
    // leading '/' makes a file URL; other non-empty text is encoded and parsed, and empty text
    // gives null.
    std::string const& text = *options().url;
    if (choices().slashPathsAreFiles && text.starts_with("/"))
        return foundation::NSURL::fileURLWithPath(text);
    if (!text.empty())
        return foundation::NSURL::URLWithString(qn_URLEncode(text));
    return nullptr;
}

void VideoPlayView::createPlayView()
{
    // The session is activated, and its output volume becomes the player's starting volume unless
    // the options mute it.
    auto session = avfoundation::AVAudioSession::sharedInstance();
    session->setActive(true);
    float volume = session->outputVolume();
    auto playerOptions = MoviePlayerOptions::optionsByDefault();
    auto& record = options();
    if (!record.url)
        record.url = std::string();
    auto url = sourceURL();

    // rtmp and rtsp count as streams: rtsp is sent over tcp and reconnect is set. Other URLs get
    // buildPlayerOptions. The advanced options are applied last, after either branch.
    m_isStreamVideo = url && (url->scheme() == "rtmp" || url->scheme() == "rtsp");
    if (m_isStreamVideo) {
        if (url->scheme() == "rtsp")
            playerOptions->setFormatOptionValue("tcp", "rtsp_transport");
        playerOptions->setFormatOptionIntValue(2, "reconnect");
    } else if (url) {
        buildPlayerOptions(*playerOptions);
    }
    setAdvancedOptions(*playerOptions);
    m_playerOptions = playerOptions;

    // Bumped before each new player, so a late orientation result meant for an older player is
    // ignored.
    ++m_playerGeneration;
    // No URL, as with empty text, means no player. After the log settings, the function returns
    // before any view work.
    m_videoPlayer = url ? objc::make<MoviePlayerController>()->initWithContentURL(url, playerOptions) : nullptr;
    if (m_videoPlayer) {
        m_videoPlayer->setScalingMode(scalingModeFor(record.objectFit));
        if (record.isMuted) {
            if (m_showMuteButton)
                m_showMuteButton->setOn(true);
            volume = 0;
        }
        m_videoPlayer->setPlaybackVolume(volume);
    }
    MoviePlayerController::setLogLevel(0);
    MoviePlayerController::setLogReport(false);
    if (!m_videoPlayer)
        return;
    auto view = m_videoPlayer->view();
    view->setBackgroundColor(uikit::UIColor::blackColor());
    view->setFrame(bounds());
    if (choices().playerViewAutoresizes) {
        using namespace uikit;
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight | UIViewAutoresizingFlexibleLeftMargin
            | UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    }
    // Index 0 keeps the player view below every other subview.
    insertSubviewAtIndex(view, 0);
    fixOrientation();
    observePlayer();
}

void VideoPlayView::buildPlayerOptions(MoviePlayerOptions& playerOptions)
{
    auto const& record = options();
    playerOptions.setFormatOptionValue("1", "dns_cache_clear");
    playerOptions.setPlayerOptionIntValue(1, "enable-accurate-seek");
    // The app's user agent replaces only the library default.
    if (playerOptions.textOption(kFormatUserAgentKey, movieplayer::MoviePlayerOptionCategoryFormat) == movieplayer::kMoviePlayerDefaultUserAgent)
        playerOptions.setFormatOptionValue(JTUserAgentUtil::currentUserAgent(), "user_agent");
    if (auto cookie = QNKavoCookieManager::sharedManager()->getCookieString(*record.url); cookie && isHeaderSafe(*cookie))
        playerOptions.setFormatOptionValue("Cookie:" + *cookie, "headers");
    // Each string header whose name is non-empty and free of CR and LF is kept. A user agent name
    // sets the user agent option; every other header becomes a "Name:value\r\n" line.
    if (!record.headers.isDictionary())
        return;
    std::string lines;
    for (auto const& [name, value] : record.headers.asDictionary()) {
        if (!value.isString() || name.empty() || !isHeaderSafe(name) || !isHeaderSafe(value.asString()))
            continue;
        if (namesUserAgent(name))
            playerOptions.setFormatOptionValue(value.asString(), kFormatUserAgentKey);
        else
            lines += name + ":" + value.asString() + "\r\n";
    }
    if (!lines.empty())
        playerOptions.setFormatOptionValue(lines, "headers");
}

void VideoPlayView::setAdvancedOptions(MoviePlayerOptions& playerOptions)
{
    // Each entry needs to be a dictionary with a string type naming a category and a non-empty
    // string key. String values are set as text, and finite numbers through asInt.
    for (auto const& entry : options().advanced.asArray()) {
        if (!entry.isDictionary() || !entry["type"].isString() || !entry["key"].isString() || entry["key"].asString().empty())
            continue;
        auto const category = optionCategoryNamed(entry["type"].asString());
        if (!category)
            continue;
        auto const& key = entry["key"].asString();
        auto const& value = entry["value"];
        // The options object itself refuses the protocol lists.
        if (value.isString())
            playerOptions.setOptionValue(value.asString(), key, *category);
        else if (value.isNumber() && std::isfinite(value.asDouble()))
            playerOptions.setOptionIntValue(value.asInt(), key, *category);
    }
}

void VideoPlayView::fixOrientation()
{
    // An empty path skips the lookup.
    std::string const path = options().url.value_or("");
    if (path.empty())
        return;
    auto const generation = m_playerGeneration;
    // The video info is read on a concurrent background runner. The result is applied only if the
    // view is alive and still holds the same player generation.
    runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent,
        [path] {
            auto info = QNVideoInfoModel::getVideoInfoByPath(path);
            return info ? info->orientationType() : 0L;
        },
        [generation](VideoPlayView& view, long type) {
            if (!view.m_destroyed && view.m_playerGeneration == generation)
                view.applyOrientationType(type);
        });
}

// Stores the orientation type and lays the player view out again.
void VideoPlayView::applyOrientationType(long type)
{
    m_orientationType = type;
    layoutPlayerView();
}

// Observes four notifications from this player and the session's outputVolume. Each handler holds
// the view weakly and checks m_destroyed. The tokens and the session are kept so unobservePlayer
// can remove them.
void VideoPlayView::observePlayer()
{
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    Weak<VideoPlayView> weak(this);
    auto on = [&](char const* name, std::function<void(VideoPlayView&, foundation::NSNotification const&)> handler) {
        m_playerObservers.push_back(center.addObserver(this, name, m_videoPlayer.get(), [weak, handler](auto const& notification) {
            if (auto view = weak.lock(); view && !view->m_destroyed)
                handler(*view, notification);
        }));
    };
    on(movieplayer::MoviePlayerLoadStateDidChangeNotification, [](VideoPlayView& v, auto const&) { v.loadStateDidChange(); });
    on(movieplayer::MoviePlayerPlaybackDidFinishNotification, [](VideoPlayView& v, auto const& n) { v.playbackDidFinish(n); });
    on(movieplayer::MoviePlayerIsPreparedToPlayDidChangeNotification, [](VideoPlayView& v, auto const&) { v.preparedToPlayDidChange(); });
    on(movieplayer::MoviePlayerPlaybackStateDidChangeNotification, [](VideoPlayView& v, auto const&) { v.playbackStateDidChange(); });
    auto session = avfoundation::AVAudioSession::sharedInstance();
    session->addObserver(this, "outputVolume", [weak](std::string_view) {
        if (auto view = weak.lock(); view && !view->m_destroyed)
            view->outputVolumeChanged();
    });
    m_observedSession = session;
}

void VideoPlayView::unobservePlayer()
{
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    for (auto id : m_playerObservers)
        center.removeObserver(id);
    m_playerObservers.clear();
    if (auto session = m_observedSession.lock())
        session->removeObserver(this, "outputVolume");
    m_observedSession = nullptr;
}

void VideoPlayView::destroyPlayView()
{
    // The tick is dropped only under dropsTickWithPlayer; otherwise it stays as it was.
    if (choices().dropsTickWithPlayer)
        m_displayLink.reset();
    // The player is shut down and its view removed, then the per-player state is reset and every
    // observer is removed.
    if (m_videoPlayer) {
        m_videoPlayer->shutdown();
        m_videoPlayer->view()->removeFromSuperview();
    }
    m_timerCount = 0;
    m_videoPlayer = nullptr;
    m_isStreamVideo = false;
    m_orientationType = 0;
    unobservePlayer();
}

void VideoPlayView::buildPosterAndCenterButton()
{
    using namespace uikit;
    // Autoplaying views get neither a poster nor a centre button.
    if (options().isAutoplay)
        return;
    if (options().poster && m_videoPlayer)
        makePosterView();
    // The button is made whenever there is no autoplay, hidden unless isShowCenterPlayBtn is set,
    // and sends onClickCenterPlayPauseSwitchButton on tap.
    m_centerPlayButton = UIButton::buttonWithType(UIButtonTypeSystem);
    m_centerPlayButton->setTintColor(UIColor::whiteColor());
    m_centerPlayButton->setImage(media::h5VideoImage("player_play", "player_play"), UIControlStateNormal);
    m_centerPlayButton->addTarget(Ref<NSObject>(this), "onClickCenterPlayPauseSwitchButton", UIControlEventTouchUpInside);
    m_centerPlayButton->setHidden(!options().isShowCenterPlayBtn);
    addSubview(m_centerPlayButton);
    setNeedsLayout();
}

void VideoPlayView::makePosterView()
{
    // Made once. It sits right above the player view, covering the video until loadStateDidChange
    // hides it, and clipping keeps an aspect-filled poster inside the view.
    if (m_thumbImageView)
        return;
    m_thumbImageView = objc::make<uikit::UIImageView>();
    m_thumbImageView->setFrame(bounds());
    setClipsToBounds(true);
    if (m_videoPlayer)
        insertSubviewAboveSubview(m_thumbImageView, m_videoPlayer->view());
    else
        insertSubviewAtIndex(m_thumbImageView, 0);
    applyObjectFit();
    loadPoster();
}

void VideoPlayView::loadPoster()
{
    // Sends the variant's poster loader selector to the image view with the poster string.
    if (m_thumbImageView && options().poster)
        objc::send(m_thumbImageView, m_variant->posterLoader(), *options().poster);
}

void VideoPlayView::applyObjectFit()
{
    if (m_videoPlayer)
        m_videoPlayer->setScalingMode(scalingModeFor(options().objectFit));
    if (m_thumbImageView)
        m_thumbImageView->setContentMode(contentModeFor(options().objectFit));
}
