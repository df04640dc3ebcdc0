/*
 * Builds and tears down the view's movie player from its setting record. createPlayView turns the
 * setting's url into a file or encoded URL, fills a MoviePlayerOptions with stream, header, cookie
 * and advanced entries, makes the controller, puts its view beneath the other subviews, and starts
 * the orientation probe and the notification observers. destroyPlayView shuts the player down,
 * clears the per-player state and removes those observers. A player generation counter is bumped
 * on each creation, so a late background result meant for a replaced player is dropped. The poster
 * and centre play button are made only when autoplay is off, and objectFit drives both the
 * player's scaling mode and the poster's content mode.
 */
#pragma once

// The shared player view's movie player: its options from the record, its making and dropping,
// the orientation fix, the poster and the centre button. Included by the files that
// instantiate a variant.

#include "media/playback/video/video_play_view_core.h"

#include "media/playback/player_views/h5_video_image.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "runtime/device/jt_user_agent_util.h"
#include "runtime/media/qn_video_info_model.h"
#include "runtime/net/qn_kavo_cookie_manager.h"
#include "runtime/paths/qn_url_encode.h"

#include <cmath>

using foundation::Value;
using movieplayer::MoviePlayerController;
using movieplayer::MoviePlayerOptions;
using namespace uikit;

namespace {

// Format-category key where a user agent taken from the setting's headers is written; the
// default-agent check reads it too, but the app's own agent is written under "user_agent".
constexpr char kFormatUserAgentKey[] = "user-agent";

// A header line may not end early: CR or LF would start lines of the sender's choosing.
bool isHeaderSafe(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

// Ignores case, dashes and underscores: "User-Agent", "user_agent" and "USERAGENT" all reduce to
// "useragent" and match, while "X-User-Agent" becomes "xuseragent" and does not.
bool namesUserAgent(std::string const& name)
{
    std::string letters;
    for (char c : name) {
        if (c != '-' && c != '_')
            letters += c;
    }
    return foundation::asciiLowercased(letters) == "useragent";
}

// Exact, case-sensitive match on the advanced entry's "type"; any other text, "Format" included,
// gives nullopt and the entry is skipped.
std::optional<int> categoryNamed(std::string const& type)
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

// objectFit 1 stretches, 2 fills keeping aspect, and every other value, 0 and negatives included,
// fits keeping aspect; contentModeFor uses the same numbering so the poster scales like the
// picture.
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

NSInteger contentModeFor(long objectFit)
{
    switch (objectFit) {
    case 1:
        return UIViewContentModeScaleToFill;
    case 2:
        return UIViewContentModeScaleAspectFill;
    default:
        return UIViewContentModeScaleAspectFit;
    }
}

}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::createPlayView()
{
    // The session is activated before its output volume is read; that volume becomes the player's
    // starting volume unless the setting asks for mute.
    auto session = avfoundation::AVAudioSession::sharedInstance();
    session->setActive(true);
    float volume = session->outputVolume();
    auto options = MoviePlayerOptions::optionsByDefault();
    // A missing url becomes an empty string so later code that dereferences it, such as the cookie
    // lookup, has a value; an empty url makes no NSURL and therefore no player.
    if (!m_setting->url)
        m_setting->url = std::string();
    std::string const& text = *m_setting->url;
    Ref<foundation::NSURL> url;
    // With the variant's flag set, "/videos/a.mp4" becomes a file URL without encoding; any other
    // non-empty text is URL-encoded before parsing.
    if (Variant::kSlashPathsAreFiles && text.starts_with("/"))
        url = foundation::NSURL::fileURLWithPath(text);
    else if (!text.empty())
        url = foundation::NSURL::URLWithString(qn_URLEncode(text));

    // Only rtmp and rtsp count as streams: they get reconnect 2 and, for rtsp, TCP transport, but
    // skip buildPlayerOptions, so streams carry no cookie, custom headers or user agent.
    m_isStreamVideo = url && (url->scheme() == "rtmp" || url->scheme() == "rtsp");
    if (m_isStreamVideo) {
        if (url->scheme() == "rtsp")
            options->setFormatOptionValue("tcp", "rtsp_transport");
        options->setFormatOptionIntValue(2, "reconnect");
    } else if (url) {
        buildPlayerOptions(*options, *url);
    }
    // Advanced entries are applied after the built-in ones, for streams, files and even an empty
    // url.
    setAdvancedOptions(*options);
    m_playerOptions = options;

    // Bumped before the player is made, even when none is, so an orientation probe or delayed task
    // captured for the previous player finds a mismatch and does nothing.
    ++m_playerGeneration;
    m_videoPlayer = url ? objc::make<MoviePlayerController>()->initWithContentURL(url, options) : nullptr;
    if (m_videoPlayer) {
        m_videoPlayer->setScalingMode(scalingModeFor(m_setting->objectFit));
        if (m_setting->isMuted) {
            if (m_showMuteButton)
                m_showMuteButton->setOn(true);
            volume = 0;
        }
        m_videoPlayer->setPlaybackVolume(volume);
    }
    MoviePlayerController::setLogLevel(0);
    MoviePlayerController::setLogReport(false);
    // Without a player there is no view to place, no orientation probe and no observers;
    // unobservePlayer then finds empty lists.
    if (!m_videoPlayer)
        return;
    auto view = m_videoPlayer->view();
    view->setBackgroundColor(UIColor::blackColor());
    view->setFrame(bounds());
    // When the view autoresizes, layoutSubviews skips layoutPlayerView for orientation type 0 and
    // relies on this mask to follow the bounds.
    if constexpr (Variant::kPlayerViewAutoresizes) {
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight | UIViewAutoresizingFlexibleLeftMargin
            | UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    }
    // Index 0 keeps the picture beneath the bars built before it and the poster and button added
    // after it.
    insertSubviewAtIndex(view, 0);
    fixOrientation();
    observePlayer();
}

// Options for a non-stream URL: DNS cache clearing, accurate seeking, the app's user agent while
// the format user agent is still the player's default, a cookie header and the setting's headers.
template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::buildPlayerOptions(MoviePlayerOptions& options, foundation::NSURL const&)
{
    options.setFormatOptionValue("1", "dns_cache_clear");
    options.setPlayerOptionIntValue(1, "enable-accurate-seek");
    if (options.textOption(kFormatUserAgentKey, movieplayer::MoviePlayerOptionCategoryFormat) == movieplayer::kMoviePlayerDefaultUserAgent)
        options.setFormatOptionValue(JTUserAgentUtil::currentUserAgent(), "user_agent");
    // The cookie is looked up with the raw url text, not the encoded URL, and is dropped whole if
    // it holds CR or LF.
    if (auto cookie = QNKavoCookieManager::sharedManager()->getCookieString(*m_setting->url); cookie && isHeaderSafe(*cookie))
        options.setFormatOptionValue("Cookie:" + *cookie, "headers");
    if (!m_setting->headers.isDictionary())
        return;
    // Each kept header becomes one "name:value\r\n" line, so {"X-Id": "7"} gives "X-Id:7\r\n";
    // non-string values, empty names and CR or LF in either part skip the entry, and a user agent
    // entry goes to the format key instead.
    std::string lines;
    for (auto const& [name, value] : m_setting->headers.asDictionary()) {
        if (!value.isString() || name.empty() || !isHeaderSafe(name) || !isHeaderSafe(value.asString()))
            continue;
        if (namesUserAgent(name))
            options.setFormatOptionValue(value.asString(), kFormatUserAgentKey);
        else
            lines += name + ":" + value.asString() + "\r\n";
    }
    if (!lines.empty())
        options.setFormatOptionValue(lines, "headers");
}

// An entry needs a dictionary shape, a string "type" naming a known category and a non-empty
// string "key"; a string value is set as text, a finite number through asInt, and anything else,
// NaN and infinity included, is ignored.
template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::setAdvancedOptions(MoviePlayerOptions& options)
{
    for (auto const& entry : m_setting->advanced.asArray()) {
        if (!entry.isDictionary() || !entry["type"].isString() || !entry["key"].isString() || entry["key"].asString().empty())
            continue;
        auto const category = categoryNamed(entry["type"].asString());
        if (!category)
            continue;
        auto const& key = entry["key"].asString();
        auto const& value = entry["value"];
        // The options object itself refuses the protocol lists.
        if (value.isString())
            options.setOptionValue(value.asString(), key, *category);
        else if (value.isNumber() && std::isfinite(value.asDouble()))
            options.setOptionIntValue(value.asInt(), key, *category);
    }
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::fixOrientation()
{
    std::string const path = m_setting->url.value_or("");
    if (path.empty())
        return;
    // The probe holds only a weak reference and the generation at posting, so a result arriving
    // after destroy or after a newer player was made is dropped.
    Weak<VideoPlayViewCore> weak(this);
    auto const generation = m_playerGeneration;
    dispatch::globalQueue().async([weak, generation, path] {
        auto info = QNVideoInfoModel::getVideoInfoByPath(path);
        // A failed probe gives type 0, which layoutPlayerView leaves upright.
        long const type = info ? info->orientationType() : 0;
        dispatch::MainLoop::main().post([weak, generation, type] {
            auto view = weak.lock();
            if (view && !view->m_destroyed && view->m_playerGeneration == generation)
                view->applyOrientationType(type);
        });
    });
}

// Stores the type and lays the picture out at once rather than waiting for the next layout pass.
template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::applyOrientationType(long type)
{
    m_orientationType = type;
    layoutPlayerView();
}

// Registers four player notifications filtered to the current player object, plus an outputVolume
// observer on the audio session; the tokens and session are kept so unobservePlayer removes
// exactly these.
template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::observePlayer()
{
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    Weak<VideoPlayViewCore> weak(this);
    auto on = [&](char const* name, std::function<void(VideoPlayViewCore&, foundation::NSNotification const&)> handler) {
        // Each handler holds the view weakly and returns once it is gone or destroyed.
        m_playerObservers.push_back(center.addObserver(this, name, m_videoPlayer.get(), [weak, handler](auto const& notification) {
            if (auto view = weak.lock(); view && !view->m_destroyed)
                handler(*view, notification);
        }));
    };
    on(movieplayer::MoviePlayerLoadStateDidChangeNotification, [](VideoPlayViewCore& v, auto const&) { v.loadStateDidChange(); });
    on(movieplayer::MoviePlayerPlaybackDidFinishNotification, [](VideoPlayViewCore& v, auto const& n) { v.playbackDidFinish(n); });
    on(movieplayer::MoviePlayerIsPreparedToPlayDidChangeNotification, [](VideoPlayViewCore& v, auto const&) { v.preparedToPlayDidChange(); });
    on(movieplayer::MoviePlayerPlaybackStateDidChangeNotification, [](VideoPlayViewCore& v, auto const&) { v.playbackStateDidChange(); });
    auto session = avfoundation::AVAudioSession::sharedInstance();
    session->addObserver(this, "outputVolume", [weak](std::string_view) {
        if (auto view = weak.lock(); view && !view->m_destroyed)
            view->outputVolumeChanged();
    });
    // Kept as a weak handle; unobservePlayer locks it and removes the observer only while the
    // session still exists.
    m_observedSession = session;
}

// Can run more than once, from destroyPlayView and the destructor: the token list is cleared and
// the session reset, so a second call removes nothing.
template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::unobservePlayer()
{
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    for (auto id : m_playerObservers)
        center.removeObserver(id);
    m_playerObservers.clear();
    if (auto session = m_observedSession.lock())
        session->removeObserver(this, "outputVolume");
    m_observedSession = nullptr;
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::destroyPlayView()
{
    // Only variants with kDropsTickWithPlayer stop the display link here; destroy() resets it for
    // every variant.
    if constexpr (Variant::kDropsTickWithPlayer)
        m_displayLink.reset();
    // The player is shut down before its reference is dropped; timer count, stream flag and
    // orientation type reset so the next createPlayView starts fresh, and the generation changes
    // only there.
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

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::buildPosterAndCenterButton()
{
    // With autoplay on, neither poster nor centre button exists, so m_centerPlayButton stays null
    // and layoutSubviews skips it; the poster also needs a created player.
    if (m_setting->isAutoplay)
        return;
    if (m_setting->poster && m_videoPlayer)
        makePosterView();
    m_centerPlayButton = UIButton::buttonWithType(UIButtonTypeSystem);
    m_centerPlayButton->setTintColor(UIColor::whiteColor());
    m_centerPlayButton->setImage(media::h5VideoImage("player_play", "player_play"), UIControlStateNormal);
    m_centerPlayButton->addTarget(Ref<NSObject>(this), "onClickCenterPlayPauseSwitchButton", UIControlEventTouchUpInside);
    m_centerPlayButton->setHidden(!m_setting->isShowCenterPlayBtn);
    addSubview(m_centerPlayButton);
    setNeedsLayout();
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::makePosterView()
{
    // Made once; later calls return here. It goes directly above the player view so it covers the
    // picture but stays under the bars and button, or at the bottom when there is no player.
    if (m_thumbImageView)
        return;
    m_thumbImageView = objc::make<UIImageView>();
    m_thumbImageView->setFrame(bounds());
    setClipsToBounds(true);
    if (m_videoPlayer)
        insertSubviewAboveSubview(m_thumbImageView, m_videoPlayer->view());
    else
        insertSubviewAtIndex(m_thumbImageView, 0);
    // Object fit is applied before loading so the image shows with the right content mode from the
    // start.
    applyObjectFit();
    loadPoster();
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::loadPoster()
{
    // Sends the variant's image-loading selector with the poster text; nothing happens without an
    // image view or a poster.
    if (m_thumbImageView && m_setting->poster)
        objc::send(m_thumbImageView, Variant::kSetImageUrl, *m_setting->poster);
}

template<class ViewBase, class Variant>
void VideoPlayViewCore<ViewBase, Variant>::applyObjectFit()
{
    // Keeps the player's scaling and the poster's content mode in step for the current objectFit,
    // skipping whichever is absent.
    if (m_videoPlayer)
        m_videoPlayer->setScalingMode(scalingModeFor(m_setting->objectFit));
    if (m_thumbImageView)
        m_thumbImageView->setContentMode(contentModeFor(m_setting->objectFit));
}
