/*
 * Drives playback on the main thread. prepareToPlay starts a MovieLoader whose events are posted
 * to the main loop, and those events move the prepared, load and playback states and post their
 * notifications. The position is an anchor (a position plus the main loop's clock when it was set)
 * that advances at the rate while playing, so each change of state or rate re-anchors first. While
 * playing, a display link calls tick, which takes the due frames, shows the newest, and stalls at
 * the decoded end or stops at the source's end. initWithContentURL must run first, since
 * startLoader reads the options and view it creates.
 */
#include "platform/movieplayer/movie_player_controller.h"

#include "platform/dispatch/main_loop.h"
#include "platform/ffmpeg/ffmpeg_library.h"
#include "platform/foundation/notification_center.h"
#include "platform/movieplayer/movie_loader.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_screen.h"

#include <algorithm>
#include <atomic>

namespace movieplayer {

namespace {

// Process-wide and shared by every player; this file only stores and answers it.
std::atomic<bool> g_logReport { true };

// AspectFit and any value outside the enum fall to the default, aspect fit.
uikit::NSInteger contentModeFor(long scalingMode)
{
    switch (scalingMode) {
    case MovieScalingModeNone:
        return uikit::UIViewContentModeCenter;
    case MovieScalingModeAspectFill:
        return uikit::UIViewContentModeScaleAspectFill;
    case MovieScalingModeFill:
        return uikit::UIViewContentModeScaleToFill;
    default:
        return uikit::UIViewContentModeScaleAspectFit;
    }
}

void post(char const* name, NSObject* player, foundation::Value userInfo = {})
{
    foundation::NSNotificationCenter::defaultCenter().post(name, Ref<NSObject>(player), std::move(userInfo));
}

}

OBJC_DEFINE_CLASS(MoviePlayerController)

void MoviePlayerController::defineMethods(objc::ClassBuilder<MoviePlayerController>& b)
{
    b.classMethod("setLogReport:", &MoviePlayerController::setLogReport);
    b.classMethod("setLogLevel:", &MoviePlayerController::setLogLevel);
    b.method("initWithContentURL:withOptions:", &MoviePlayerController::initWithContentURL);
    b.method("prepareToPlay", &MoviePlayerController::prepareToPlay);
    b.method("play", &MoviePlayerController::play);
    b.method("pause", &MoviePlayerController::pause);
    b.method("stop", &MoviePlayerController::stop);
    b.method("shutdown", &MoviePlayerController::shutdown);
    b.method("isPlaying", &MoviePlayerController::isPlaying);
    b.property("isPreparedToPlay", &MoviePlayerController::isPreparedToPlay);
    b.property("currentPlaybackTime", &MoviePlayerController::currentPlaybackTime, &MoviePlayerController::setCurrentPlaybackTime);
    b.property("duration", &MoviePlayerController::duration);
    b.property("playableDuration", &MoviePlayerController::playableDuration);
    b.property("playbackState", &MoviePlayerController::playbackState);
    b.property("loadState", &MoviePlayerController::loadState);
    b.property("playbackVolume", &MoviePlayerController::playbackVolume, &MoviePlayerController::setPlaybackVolume);
    b.property("playbackRate", &MoviePlayerController::playbackRate, &MoviePlayerController::setPlaybackRate);
    b.property("scalingMode", &MoviePlayerController::scalingMode, &MoviePlayerController::setScalingMode);
    b.property("view", &MoviePlayerController::view);
}

void MoviePlayerController::setLogReport(bool report) { g_logReport = report; }
bool MoviePlayerController::logReport() { return g_logReport; }
// Zero or negative maps to AV_LOG_QUIET; any other value goes to FFmpeg on its own scale.
void MoviePlayerController::setLogLevel(int level) { ffmpeg::av_log_set_level(level <= 0 ? AV_LOG_QUIET : level); }

MoviePlayerController::MoviePlayerController() = default;

MoviePlayerController::~MoviePlayerController() = default;

Ref<MoviePlayerController> MoviePlayerController::initWithContentURL(Ref<foundation::NSURL> url, Ref<MoviePlayerOptions> options)
{
    m_url = std::move(url);
    // With no options given, a default options object is used.
    m_options = options ? options->duplicate() : objc::make<MoviePlayerOptions>();
    m_view = objc::make<uikit::UIImageView>();
    // Applies a scaling mode set before init, which setScalingMode could not pass on while there
    // was no view.
    m_view->setContentMode(contentModeFor(m_scalingMode));
    return Ref<MoviePlayerController>(this);
}

void MoviePlayerController::prepareToPlay()
{
    // Only the first call starts a loader, and nothing in this file clears m_prepareAsked, so
    // calling again after a failure does not retry.
    if (m_prepareAsked || m_shutDown || !m_url)
        return;
    m_prepareAsked = true;
    startLoader();
}

void MoviePlayerController::startLoader()
{
    MovieLoaderSettings settings;
    if (m_url->isFileURL()) {
        settings.url = m_url->path();
        settings.protocols = kFileProtocols;
    } else {
        settings.url = m_url->absoluteString();
        settings.protocols = kNetworkProtocols;
    }
    m_openedURL = settings.url;
    m_openedProtocols = settings.protocols;
    settings.format = m_options->category(MoviePlayerOptionCategoryFormat);
    // "user-agent" is the package's own name for the agent: once changed from the built-in one it
    // is what FFmpeg sends, over "user_agent".
    if (auto found = settings.format.find("user-agent"); found != settings.format.end()) {
        auto const agent = found->second;
        settings.format.erase(found);
        // The variant compare is false when the types differ. For example, {user-agent: default,
        // user_agent: X} keeps X, {user-agent: Y, user_agent: X} sends Y, and {user-agent:
        // default} alone sends the default.
        if (agent != MovieLoaderSettings::Options::mapped_type(std::string(kMoviePlayerDefaultUserAgent)) || !settings.format.contains("user_agent"))
            settings.format["user_agent"] = agent;
    }
    settings.codec = m_options->category(MoviePlayerOptionCategoryCodec);
    settings.sws = m_options->category(MoviePlayerOptionCategorySws);
    // The limit is the view's bounds in pixels when preparing; a zero-sized view gives 0 × 0, the
    // natural size, and later resizing does not rescale.
    CGFloat const scale = uikit::UIScreen::mainScreen()->scale();
    CGSize const points = m_view->bounds().size;
    settings.maxPixels = { points.width * scale, points.height * scale };

    // Each event runs on the main loop only if the player still lives and still has a loader, so
    // events posted before shutdown are dropped.
    Weak<MoviePlayerController> self(this);
    auto onMain = [self](auto work) {
        dispatch::MainLoop::main().post([self, work = std::move(work)] {
            if (auto player = self.lock(); player && player->m_loader)
                work(*player);
        });
    };
    MovieLoaderEvents events {
        .opened = [onMain](MovieFacts facts) { onMain([facts](MoviePlayerController& p) { p.loaderOpened(facts); }); },
        .framesArrived = [onMain] { onMain([](MoviePlayerController& p) { p.loaderArrived(); }); },
        .finished = [onMain](double duration) { onMain([duration](MoviePlayerController& p) { p.loaderFinished(duration); }); },
        .failed = [onMain](foundation::Error error) {
            onMain([message = error.message](MoviePlayerController& p) { p.loaderFailed(message); });
        },
    };
    m_loader = std::make_unique<MovieLoader>(std::move(settings), std::move(events));
}

void MoviePlayerController::loaderOpened(MovieFacts const& facts)
{
    if (m_prepared)
        return;
    m_prepared = true;
    // A declared duration of 0 leaves m_duration at 0 until loaderFinished supplies one.
    if (facts.duration > 0)
        m_duration = facts.duration;
    m_naturalSize = facts.naturalSize;
    // Gives the view a picture at the anchor (0, or a seek's target) before play.
    showFramesUpTo(m_anchorPosition);
    post(MoviePlayerIsPreparedToPlayDidChangeNotification, this);
    setLoadState(MovieLoadStatePlayable | MovieLoadStatePlaythroughOK);
    // Re-anchoring at the same position restarts the clock, so time spent loading is not counted
    // as played.
    if (m_playWhenPrepared && !m_shutDown) {
        m_playWhenPrepared = false;
        reanchor(m_anchorPosition);
        setPlaybackState(MoviePlaybackStatePlaying);
    }
}

void MoviePlayerController::loaderArrived()
{
    // tick left the anchor at the old decoded end; playback resumes only once the loaded end has
    // moved past it.
    if (m_stalled && m_loader->loadedUpTo() > m_anchorPosition) {
        m_stalled = false;
        reanchor(m_anchorPosition);
        setLoadState(MovieLoadStatePlayable | MovieLoadStatePlaythroughOK);
    }
    // While playing, tick shows frames; otherwise arrivals such as a seek's first frames are shown
    // here.
    if (!isPlaying())
        showFramesUpTo(m_anchorPosition);
}

void MoviePlayerController::loaderFinished(double duration)
{
    // The duration only grows. For example, declared 10 s and finished at 10.2 gives 10.2, while
    // finished at 9.8 stays 10.
    if (m_duration <= 0 || duration > m_duration)
        m_duration = duration;
    // No more frames will come, so the stall ends; the next tick plays on to the end and stops.
    if (m_stalled) {
        m_stalled = false;
        reanchor(m_anchorPosition);
        setLoadState(MovieLoadStatePlayable | MovieLoadStatePlaythroughOK);
    }
}

void MoviePlayerController::loaderFailed(std::string const& message)
{
    // Freezes the position before leaving the playing state, because rawPosition stops advancing
    // once not playing.
    reanchor(rawPosition());
    m_playWhenPrepared = false;
    setPlaybackState(MoviePlaybackStateStopped);
    finish(MovieFinishReasonPlaybackError, message);
}

void MoviePlayerController::finish(long reason, std::string const& error)
{
    foundation::Value::Dictionary info { { MoviePlayerPlaybackDidFinishReasonUserInfoKey, reason } };
    if (!error.empty())
        info.set("error", error);
    post(MoviePlayerPlaybackDidFinishNotification, this, foundation::Value(std::move(info)));
}

void MoviePlayerController::play()
{
    if (m_shutDown || !m_url)
        return;
    // Before preparing, play only asks for it; loaderOpened starts playback.
    if (!m_prepared) {
        m_playWhenPrepared = true;
        prepareToPlay();
        return;
    }
    if (isPlaying())
        return;
    // Playing after the end restarts from 0, which also seeks the loader.
    if (m_ended)
        setCurrentPlaybackTime(0);
    // Resets the clock so paused time is not added to the position.
    reanchor(m_anchorPosition);
    setPlaybackState(MoviePlaybackStatePlaying);
}

void MoviePlayerController::pause()
{
    // Also cancels a play still waiting for preparation.
    m_playWhenPrepared = false;
    if (!isPlaying())
        return;
    // The position is frozen before the state changes, since rawPosition reads the clock only
    // while playing.
    reanchor(rawPosition());
    setPlaybackState(MoviePlaybackStatePaused);
}

void MoviePlayerController::stop()
{
    m_playWhenPrepared = false;
    reanchor(rawPosition());
    setPlaybackState(MoviePlaybackStateStopped);
    if (m_prepared)
        setCurrentPlaybackTime(0);
}

void MoviePlayerController::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_playWhenPrepared = false;
    // Destroying the loader joins its thread; events already posted then find no loader.
    m_loader.reset();
    m_tick.reset();
    // Set directly, not through setPlaybackState, so no notification is posted after shutdown.
    m_playbackState = MoviePlaybackStateStopped;
}

double MoviePlayerController::rawPosition() const
{
    // For example, with anchor 5 s set at clock 100, now 102 and rate 1.5, the position is 5 + 2 ×
    // 1.5 = 8 s.
    if (!isPlaying() || m_stalled)
        return m_anchorPosition;
    return m_anchorPosition + (dispatch::MainLoop::main().now() - m_anchorClock) * m_rate;
}

double MoviePlayerController::currentPlaybackTime() const
{
    double const position = std::max(0.0, rawPosition());
    // With both limits 0, as before anything is decoded from a source declaring no duration, only
    // the lower bound 0 holds.
    double const limit = std::max(m_duration, playableDuration());
    return limit > 0 ? std::min(position, limit) : position;
}

void MoviePlayerController::setCurrentPlaybackTime(double time)
{
    // The negated test also maps NaN to 0.
    if (!(time >= 0))
        time = 0;
    if (m_duration > 0)
        time = std::min(time, m_duration);
    // Clearing the ended mark keeps play() from rewinding after a seek.
    m_ended = false;
    reanchor(time);
    if (m_loader)
        m_loader->seek(time);
}

double MoviePlayerController::playableDuration() const
{
    if (!m_loader)
        return 0;
    // Once finished, this reaches the declared duration even if the decoded end falls short of it.
    return m_loader->isFinished() ? std::max(m_duration, m_loader->loadedUpTo()) : m_loader->loadedUpTo();
}

bool MoviePlayerController::isFullyLoaded() const { return m_prepared && m_loader && m_loader->isFinished(); }

void MoviePlayerController::setPlaybackVolume(float volume)
{
    // Negative and NaN volumes are ignored and values above 1 are capped; the volume is only
    // stored here.
    if (volume >= 0)
        m_volume = std::min(volume, 1.0f);
}

void MoviePlayerController::setPlaybackRate(float rate)
{
    if (!(rate > 0))
        return;
    // Time already played is counted at the old rate, and only later time at the new one.
    reanchor(rawPosition());
    m_rate = rate;
}

void MoviePlayerController::setScalingMode(long mode)
{
    m_scalingMode = mode;
    if (m_view)
        m_view->setContentMode(contentModeFor(mode));
}

void MoviePlayerController::reanchor(double position)
{
    m_anchorPosition = position;
    m_anchorClock = dispatch::MainLoop::main().now();
}

void MoviePlayerController::setPlaybackState(long state)
{
    // Repeated states post nothing and leave the tick as it is.
    if (state == m_playbackState)
        return;
    m_playbackState = state;
    updateTick();
    post(MoviePlayerPlaybackStateDidChangeNotification, this);
}

void MoviePlayerController::setLoadState(unsigned long state)
{
    if (state == m_loadState)
        return;
    m_loadState = state;
    post(MoviePlayerLoadStateDidChangeNotification, this);
}

void MoviePlayerController::updateTick()
{
    // The display link is paused, not destroyed, when playback leaves playing; only shutdown
    // destroys it.
    if (!isPlaying()) {
        if (m_tick)
            m_tick->setPaused(true);
        return;
    }
    if (!m_tick) {
        Weak<MoviePlayerController> self(this);
        m_tick = std::make_unique<dispatch::DisplayLink>([self](double) {
            if (auto player = self.lock())
                player->tick();
        }, kFramesPerSecond);
    } else {
        m_tick->setPaused(false);
    }
}

void MoviePlayerController::tick()
{
    if (!m_loader || !isPlaying())
        return;
    double const position = rawPosition();
    // For a finished source, once the position passes the end it is pinned there and the player is
    // marked ended and stopped. For example, with end 12 s and position 12.03, frames up to 12 are
    // shown and the anchor becomes 12.
    if (m_loader->isFinished()) {
        double const end = std::max(m_duration, m_loader->loadedUpTo());
        if (position < end) {
            showFramesUpTo(position);
            return;
        }
        showFramesUpTo(end);
        reanchor(end);
        m_ended = true;
        setPlaybackState(MoviePlaybackStateStopped);
        finish(MovieFinishReasonPlaybackEnded);
        return;
    }
    double const playable = m_loader->loadedUpTo();
    // At the decoded end of an unfinished source, the position holds there and the load state
    // turns stalled once.
    if (position >= playable) {
        showFramesUpTo(playable);
        reanchor(playable);
        if (!m_stalled) {
            m_stalled = true;
            setLoadState(MovieLoadStateStalled);
        }
        return;
    }
    showFramesUpTo(position);
}

void MoviePlayerController::showFramesUpTo(double position)
{
    if (!m_loader)
        return;
    auto frames = m_loader->takeFramesUpTo(position);
    if (frames.empty())
        return;
    // All due frames leave the queue but only the newest is shown, so frames a late tick skips are
    // dropped.
    auto& last = frames.back();
    m_view->setImage(uikit::UIImage::imageWithRGBA(last.width, last.height, std::move(last.rgba)));
}

}
