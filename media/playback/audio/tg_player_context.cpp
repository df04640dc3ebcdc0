/*
 * Implements a player context that drives an AVPlayer from script actions and turns item
 * observation into script events. load() or a new "src" in setStyles resolves the source, then
 * setSource() installs the item and observeCurrentItem() attaches key-value observers and the end
 * notification. Those observers feed observe(), which dispatches to the status, buffer and end
 * handlers. These handlers set m_ready, m_playing and m_isReadyToPlay, start playback when
 * m_isNeedPlay asks for it, and send events. Delayed callbacks capture m_generation and do nothing
 * once teardown() or a new source has moved it on.
 */
#include "media/playback/audio/tg_player_context.h"

#include "platform/avfoundation/av_error.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_url_error.h"
#include "platform/objc/class_builder.h"
#include "runtime/plugin/main_thread_work.h"

#include <array>
#include <cmath>

OBJC_DEFINE_CLASS(TGPlayerContext)

using namespace avfoundation;

namespace {

// Seconds that start() waits before applying the playback rate.
constexpr double kRateDelay = 0.1;
// Seek times are built with a 600 timescale, so 1.5 s becomes the value 900 over 600.
constexpr std::int32_t kSeekTimescale = 600;
// Seconds the buffered end may trail the playback position and still count as cached in
// isCacheFinish.
constexpr double kBufferSlack = 3;
// The same list is used to add and to remove observers, which keeps the two paired.
constexpr std::array<char const*, 4> kObservedKeys { "status", "loadedTimeRanges", "playbackBufferEmpty", "playbackLikelyToKeepUp" };

// NSURLErrorDomain gives -6 and AVFoundationErrorDomain gives -5. A null error or any other domain
// gives kUnknownFailure (-99).
std::int64_t codeOfFailure(foundation::NSError const* error)
{
    if (error && error->domain() == NSURLErrorDomain)
        return -6;
    if (error && error->domain() == AVFoundationErrorDomain)
        return -5;
    return TGPlayerContext::kUnknownFailure;
}

}

// Registers the selectors that the remote-command targets are added with. The names must match the
// selector strings in kCommands.
void TGPlayerContext::defineMethods(objc::ClassBuilder<TGPlayerContext>& b)
{
    b.method("remoteCommandPlay:", &TGPlayerContext::remoteCommandPlay);
    b.method("remoteCommandPause:", &TGPlayerContext::remoteCommandPause);
    b.method("remoteCommandNextTrack:", &TGPlayerContext::remoteCommandNextTrack);
    b.method("remoteCommandPreviousTrack:", &TGPlayerContext::remoteCommandPreviousTrack);
    b.method("remoteCommandTogglePlayPause:", &TGPlayerContext::remoteCommandTogglePlayPause);
}

// m_sink is built from m_listeners, and m_itemInfo reads m_services after it has been moved in.
// Both rely on the members being declared in that order in the header.
TGPlayerContext::TGPlayerContext(TGPlugin& plugin, Services services, runtime::ScriptOptions const& options)
    : m_services(std::move(services))
    , m_listeners(plugin, { .perEvent = runtime::EventListeners::PerEvent::One, .dropRepeats = true, .repeatsAllowed = { "error" } })
    , m_sink(m_listeners.sink())
    , m_autoplay(options.boolean("autoplay", false))
    , m_loop(options.boolean("loop", false))
    , m_backgroundControl(options.boolean("backgroundControl", false))
    , m_playPath(options.text("src"))
    , m_player(objc::make<AVPlayer>())
    , m_startTime(options.integer("startTime", 0))
    , m_playbackRate(options.number("playbackRate", 1))
    , m_itemInfo(TGPlayerItemInfo::create(options, m_services.resolveScriptPath))
{
    // Seeds the wish to play from autoplay, so the first ready status or buffer fill starts
    // playback.
    m_isNeedPlay = m_autoplay;
    m_player->setVolume(static_cast<float>(options.number("volume", 1)));
    // The player starts as soon as it is asked instead of waiting for more buffer. Stalls are
    // reported by the context's own buffer observers.
    m_player->setAutomaticallyWaitsToMinimizeStalling(false);
}

TGPlayerContext::~TGPlayerContext() { teardown(); }

void TGPlayerContext::load()
{
    if (m_backgroundControl)
        configRemoteCommandCenter();
    if (!m_playPath)
        return;
    resolveSource([](TGPlayerContext& resolved, Ref<foundation::NSURL> url) {
        resolved.setSource(std::move(url));
        // setSource() only stores -3 when it cannot build an item, so there is nothing to start or
        // seek.
        if (!resolved.m_player->currentItem())
            return;
        if (resolved.m_isNeedPlay)
            resolved.start();
        // If autoplay started playback above, start() has already seeked to startTime and cleared
        // it, so this branch is skipped. Without autoplay, startTime 30 seeks the item to 30 s
        // without events and stays set for the next start().
        if (resolved.m_startTime > 0)
            resolved.seek(static_cast<double>(resolved.m_startTime), false);
    });
}

// Script actions.

void TGPlayerContext::play(std::string const& callbackId)
{
    m_isNeedPlay = true;
    // Each play replaces the stored callback. The end of playback or a later item failure answers
    // the latest one.
    m_jsCallbackId = callbackId;
    if (m_loadError) {
        m_sink.answerError(callbackId, m_loadError);
        return;
    }
    // An item that failed before this play was asked for would never answer it.
    if (auto const failure = itemFailureCode()) {
        m_sink.answerError(callbackId, failure);
        return;
    }
    applySessionCategory();
    start();
    auto item = m_player->currentItem();
    // Reports "play" at once only when the player and the item are both ready. Otherwise the
    // script hears "waiting" and the status or buffer observers send "play" later.
    if (m_player->status() == AVPlayerStatusReadyToPlay && item && item->isPlaybackLikelyToKeepUp()) {
        m_playing = true;
        setPlayingCenterInfo(false);
        event("play");
        return;
    }
    event("waiting");
    setPlayingCenterInfo(false);
}

void TGPlayerContext::pause()
{
    // Holds the context until the method returns, whatever the listeners of the event do.
    Ref<TGPlayerContext> keep(this);
    m_isNeedPlay = false;
    if (m_player)
        m_player->pause();
    m_playing = false;
    setPlayingCenterInfo(false);
    event("pause");
}

void TGPlayerContext::resume()
{
    // Unlike play(), this neither checks readiness nor applies the session category, and it always
    // reports "play".
    m_isNeedPlay = true;
    start();
    m_playing = true;
    setPlayingCenterInfo(false);
    event("play");
}

void TGPlayerContext::stop()
{
    m_isNeedPlay = false;
    m_playing = false;
    m_player->pause();
    setPlayingCenterInfo(false);
    // Rewinds to 0 without sending "seeking" or "seeked".
    seek(0, false);
    event("stop");
}

void TGPlayerContext::seekTo(double seconds)
{
    // NaN and infinities are ignored, as is any seek before the item is ready.
    if (m_ready && std::isfinite(seconds))
        seek(seconds, true);
}

void TGPlayerContext::setStyles(runtime::ScriptOptions const& styles)
{
    Ref<TGPlayerContext> keep(this);
    if (styles.has("startTime"))
        m_startTime = styles.integer("startTime", m_startTime);
    if (styles["autoplay"].isNumber()) {
        m_autoplay = styles["autoplay"].asBool();
        m_isNeedPlay = m_autoplay;
    }
    // A "src" equal to the current one changes nothing. A new one clears the failure and readiness
    // state and drops the old item before the new source begins.
    if (auto src = styles.string("src"); src && src != m_playPath) {
        m_playPath = std::move(src);
        m_loadError = 0;
        m_ready = false;
        m_isReadyToPlay = false;
        m_buffered = 0;
        removeObservers();
        beginNewSource();
        m_itemInfo = TGPlayerItemInfo::create(styles, m_services.resolveScriptPath);
        setPlayingCenterInfo(true);
        // Unlike load(), this callback does not start playback. If m_isNeedPlay is set, the ready
        // status of the new item starts it.
        resolveSource([](TGPlayerContext& resolved, Ref<foundation::NSURL> url) {
            resolved.setSource(std::move(url));
            if (resolved.m_player->currentItem() && resolved.m_startTime > 0)
                resolved.seek(static_cast<double>(resolved.m_startTime), false);
        });
    }
    if (styles["loop"].isNumber())
        m_loop = styles["loop"].asBool();
    if (styles["volume"].isNumber())
        m_player->setVolume(static_cast<float>(styles["volume"].asDouble()));
    if (styles.has("backgroundControl")) {
        m_backgroundControl = styles.boolean("backgroundControl", false);
        if (m_backgroundControl)
            configRemoteCommandCenter();
        else
            clearPlayingCenterInfo();
    }
    if (styles.has("playbackRate"))
        setPlaybackRate(styles.number("playbackRate", m_playbackRate));
}

void TGPlayerContext::setPlaybackRate(double rate)
{
    // Setting the same rate again does nothing.
    if (rate == m_playbackRate)
        return;
    m_playbackRate = rate;
    // The rate is applied at once only while sound is playing. Otherwise it is stored, and the
    // delayed step in start() applies it.
    if (m_player && m_player->rate() > 0) {
        m_player->setRate(static_cast<float>(rate));
        setPlayingCenterInfo(false);
    }
}

void TGPlayerContext::addEventListener(std::string event, std::string callbackId, std::string frameID)
{
    bool const hearsErrors = event == "error";
    m_listeners.add(std::move(event), std::move(callbackId), std::move(frameID));
    // An error stored before the listener existed is sent to it right away.
    if (hearsErrors && m_loadError)
        sendErrorEvent(m_loadError);
}

void TGPlayerContext::removeEventListener(std::string_view event) { m_listeners.remove(event); }

// Playback.

void TGPlayerContext::start()
{
    if (!m_player)
        return;
    m_player->play();
    // startTime is used once: it is applied as whole seconds, then cleared.
    if (m_startTime > 0) {
        m_player->seekToTime(CMTimeMake(m_startTime, 1), nullptr);
        m_startTime = 0;
    }
    runtime::runAfter(this, kRateDelay, [generation = m_generation](TGPlayerContext& context) {
        // A pause, a stop or a new source meanwhile wins.
        if (context.m_generation != generation || !context.m_isNeedPlay || !context.m_player)
            return;
        context.m_player->setRate(static_cast<float>(context.m_playbackRate));
    });
}

void TGPlayerContext::seek(double seconds, bool onEvent)
{
    if (!m_player)
        return;
    if (onEvent)
        event("seeking");
    Weak<TGPlayerContext> self(this);
    // The completion holds the context weakly and is dropped if the generation has moved on, so a
    // seek on an old source sends no "seeked".
    m_player->seekToTime(CMTimeMakeWithSeconds(seconds, kSeekTimescale), [self, onEvent, generation = m_generation](bool) {
        auto context = self.lock();
        if (!context || context->m_generation != generation)
            return;
        if (onEvent)
            context->event("seeked");
        context->setPlayingCenterInfo(false);
    });
}

std::int64_t TGPlayerContext::itemFailureCode() const
{
    if (!m_observedItem || m_observedItem->status() != AVPlayerItemStatusFailed)
        return 0;
    return codeOfFailure(m_observedItem->error().get());
}

bool TGPlayerContext::isCacheFinish() const
{
    auto item = m_player ? m_player->currentItem() : nullptr;
    // Example: at position 10 s, a buffer reaching 8 s counts (8 >= 7) but one reaching 6 s does
    // not.
    return item && m_buffered >= CMTimeGetSeconds(item->currentTime()) - kBufferSlack;
}

void TGPlayerContext::event(std::string const& name, std::string const& message) { m_sink.sendEvent(name, message); }

void TGPlayerContext::sendErrorEvent(std::int64_t code)
{
    m_sink.sendEvent("error", foundation::Value::Dictionary { { "code", code }, { "message", m_sink.errorText(code) } });
}

void TGPlayerContext::applySessionCategory()
{
    if (m_services.applySessionCategory)
        m_services.applySessionCategory();
}

// Observation.

void TGPlayerContext::setSource(Ref<foundation::NSURL> url)
{
    auto item = url ? AVPlayerItem::playerItemWithURL(std::move(url)) : nullptr;
    // With no URL or no item, -3 is stored without an error event and the current item is left as
    // it is.
    if (!item) {
        m_loadError = -3;
        return;
    }
    m_player->replaceCurrentItemWithPlayerItem(item);
    observeCurrentItem();
}

void TGPlayerContext::observeCurrentItem()
{
    auto item = m_player ? m_player->currentItem() : nullptr;
    // An item that is already observed is skipped, so observers are never added twice.
    if (!item || item == m_observedItem)
        return;
    m_observedItem = item;
    Weak<TGPlayerContext> self(this);
    for (auto const* key : kObservedKeys) {
        item->addObserver(this, key, [self](std::string_view keyPath) {
            if (auto context = self.lock())
                context->observe(keyPath);
        });
    }
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, AVPlayerItemDidPlayToEndTimeNotification, item.get(),
        [self](foundation::NSNotification const&) {
            if (auto context = self.lock())
                context->playbackFinished();
        });
}

void TGPlayerContext::removeObservers()
{
    if (m_player)
        m_player->pause();
    // Exchanging the pointer out makes a second call remove nothing.
    if (auto item = std::exchange(m_observedItem, nullptr)) {
        for (auto const* key : kObservedKeys)
            item->removeObserver(this, key);
        foundation::NSNotificationCenter::defaultCenter().removeObserver(this, AVPlayerItemDidPlayToEndTimeNotification, item.get());
    }
    if (m_player)
        m_player->replaceCurrentItemWithPlayerItem(nullptr);
}

void TGPlayerContext::observe(std::string_view keyPath)
{
    Ref<TGPlayerContext> keep(this);
    if (keyPath == "status")
        statusChanged();
    else if (keyPath == "loadedTimeRanges")
        loadedTimeRangesChanged();
    else if (keyPath == "playbackBufferEmpty")
        bufferEmptyChanged();
    else if (keyPath == "playbackLikelyToKeepUp")
        likelyToKeepUpChanged();
}

void TGPlayerContext::statusChanged()
{
    if (!m_observedItem)
        return;
    switch (m_observedItem->status()) {
    case AVPlayerItemStatusReadyToPlay:
        // Readiness sends "canplay" every time. "play" is sent only if playback was not already
        // reported.
        m_isReadyToPlay = true;
        event("canplay");
        if (m_isNeedPlay) {
            applySessionCategory();
            start();
            setPlayingCenterInfo(false);
            if (!m_playing) {
                m_playing = true;
                event("play");
            }
        }
        return;
    case AVPlayerItemStatusFailed: {
        auto const code = codeOfFailure(m_observedItem->error().get());
        // The stored play callback hears the failure code, and the error listeners hear it as
        // well.
        if (!m_jsCallbackId.empty())
            m_sink.answerError(m_jsCallbackId, code);
        sendErrorEvent(code);
        setPlayingCenterInfo(false);
        return;
    }
    case AVPlayerItemStatusUnknown:
        sendErrorEvent(kUnknownFailure);
        setPlayingCenterInfo(false);
        return;
    }
}

void TGPlayerContext::loadedTimeRangesChanged()
{
    // Only the first loaded range counts: a range starting at 0 with a duration of 12.5 s gives a
    // buffered value of 12.5.
    auto const ranges = m_observedItem->loadedTimeRanges();
    // Summed in single precision, as the scripts have always been told.
    m_buffered = ranges.empty() ? 0
                                : static_cast<double>(static_cast<float>(CMTimeGetSeconds(ranges.front().start))
                                    + static_cast<float>(CMTimeGetSeconds(ranges.front().duration)));
    // m_ready is set once per readiness, so a later range change does not restart playback.
    if (m_isReadyToPlay && isCacheFinish() && !m_ready) {
        m_ready = true;
        if (m_isNeedPlay)
            startWhenWanted();
    }
}

void TGPlayerContext::bufferEmptyChanged()
{
    // Only the buffer running empty matters; its refill is told by the other keys.
    if (!m_observedItem->isPlaybackBufferEmpty())
        return;
    m_ready = false;
    m_playing = false;
    event("waiting");
    setPlayingCenterInfo(false);
}

void TGPlayerContext::likelyToKeepUpChanged()
{
    // This handler acts only when the item reports a full buffer.
    if (!m_observedItem->isPlaybackBufferFull())
        return;
    m_ready = true;
    if (m_isNeedPlay)
        startWhenWanted();
}

void TGPlayerContext::startWhenWanted()
{
    applySessionCategory();
    start();
    // "play" is sent only when playback was not already reported. The now-playing information is
    // refreshed every time.
    if (!m_playing) {
        m_playing = true;
        event("play");
    }
    setPlayingCenterInfo(false);
}

void TGPlayerContext::playbackFinished()
{
    Ref<TGPlayerContext> keep(this);
    // Each end answers the stored play callback with an OK status and 0. The "ended" event carries
    // the same result as JSON.
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, 0);
    if (!m_jsCallbackId.empty())
        m_sink.answer(m_jsCallbackId, result);
    seek(0, false);
    event("ended", result->toJSONString());
    // Looping starts again from the rewound position and keeps the play wish.
    if (m_loop) {
        start();
        m_playing = true;
        event("play");
        setPlayingCenterInfo(false);
        return;
    }
    m_isNeedPlay = false;
    m_playing = false;
    m_player->pause();
    setPlayingCenterInfo(false);
}

// Closing.

void TGPlayerContext::close()
{
    Ref<TGPlayerContext> keep(this);
    teardown();
}

void TGPlayerContext::teardown()
{
    m_isNeedPlay = false;
    m_playing = false;
    // The player is paused here only once it was ready. removeObservers() below pauses it in any
    // case.
    if (m_ready && m_player)
        m_player->pause();
    clearPlayingCenterInfo();
    // Whatever comes back later for this context now does nothing.
    ++m_generation;
    removeObservers();
    // From here on, methods that check m_player return early.
    m_player = nullptr;
    m_listeners.clear();
    m_jsCallbackId.clear();
    m_playPath.reset();
    m_temporaryFile.reset();
}
