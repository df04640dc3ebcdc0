#include "media/playback/audio/tg_player_context.h"

#include "media/playback/audio/tg_audio.h"
#include "media/playback/audio/tg_player_item_info.h"
#include "platform/avfoundation/av_error.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_url_error.h"
#include "platform/objc/class_builder.h"

#include <array>
#include <system_error>

OBJC_DEFINE_CLASS(TGPlayerContext)

using namespace avfoundation;

namespace {

constexpr double kRateDelay = 0.1;
constexpr std::int32_t kSeekTimescale = 600;
constexpr double kBufferSlack = 3;
constexpr std::array<char const*, 4> kObservedKeys { "status", "loadedTimeRanges", "playbackBufferEmpty", "playbackLikelyToKeepUp" };

std::int64_t codeOfFailure(foundation::NSError const* error)
{
    if (error && error->domain() == NSURLErrorDomain)
        return -6;
    if (error && error->domain() == AVFoundationErrorDomain)
        return -5;
    return TGAudio::kNoPlayer;
}

void removeFile(std::filesystem::path const& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}

void TGPlayerContext::defineMethods(objc::ClassBuilder<TGPlayerContext>& b)
{
    b.method("remoteCommandPlay:", &TGPlayerContext::remoteCommandPlay);
    b.method("remoteCommandPause:", &TGPlayerContext::remoteCommandPause);
    b.method("remoteCommandNextTrack:", &TGPlayerContext::remoteCommandNextTrack);
    b.method("remoteCommandPreviousTrack:", &TGPlayerContext::remoteCommandPreviousTrack);
    b.method("remoteCommandTogglePlayPause:", &TGPlayerContext::remoteCommandTogglePlayPause);
}

TGPlayerContext::~TGPlayerContext() { teardown(); }

// Sources.

void TGPlayerContext::beginNewSource()
{
    ++m_generation;
    if (m_temporaryFile)
        removeFile(*std::exchange(m_temporaryFile, std::nullopt));
}

void TGPlayerContext::adoptTemporaryFile(std::filesystem::path path)
{
    if (m_temporaryFile)
        removeFile(*m_temporaryFile);
    m_temporaryFile = std::move(path);
}

void TGPlayerContext::setSource(Ref<foundation::NSURL> url)
{
    auto item = url ? AVPlayerItem::playerItemWithURL(std::move(url)) : nullptr;
    if (!item) {
        loadError = -3;
        return;
    }
    player->replaceCurrentItemWithPlayerItem(item);
    observeCurrentItem();
}

// Playback.

void TGPlayerContext::play()
{
    if (!player)
        return;
    player->play();
    if (startTime > 0) {
        player->seekToTime(CMTimeMake(startTime, 1), nullptr);
        startTime = 0;
    }
    Weak<TGPlayerContext> self(this);
    dispatch::MainLoop::main().postDelayed(kRateDelay, [self, generation = m_generation] {
        auto context = self.lock();
        // A pause, a stop or a new source meanwhile wins.
        if (!context || context->m_generation != generation || !context->isNeedPlay || !context->player)
            return;
        context->player->setRate(static_cast<float>(context->playbackRate));
    });
}

void TGPlayerContext::setPlaybackRate(double rate)
{
    if (rate == playbackRate)
        return;
    playbackRate = rate;
    if (player && player->rate() > 0) {
        player->setRate(static_cast<float>(rate));
        setPlayingCenterInfo(false);
    }
}

void TGPlayerContext::seek(double seconds, bool onEvent)
{
    if (!player)
        return;
    if (onEvent)
        event("seeking");
    Weak<TGPlayerContext> self(this);
    player->seekToTime(CMTimeMakeWithSeconds(seconds, kSeekTimescale), [self, onEvent, generation = m_generation](bool) {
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
    if (!m_observedItem || m_observedItem->status() != avfoundation::AVPlayerItemStatusFailed)
        return 0;
    return codeOfFailure(m_observedItem->error().get());
}

bool TGPlayerContext::isCacheFinish() const
{
    auto item = player ? player->currentItem() : nullptr;
    return item && buffered >= CMTimeGetSeconds(item->currentTime()) - kBufferSlack;
}

void TGPlayerContext::event(std::string const& name, std::string const& message)
{
    if (auto plugin = delegate.lock())
        plugin->sendEventListener(name, message, *this);
}

// Observation.

void TGPlayerContext::observeCurrentItem()
{
    auto item = player ? player->currentItem() : nullptr;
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
    if (player)
        player->pause();
    if (auto item = std::exchange(m_observedItem, nullptr)) {
        for (auto const* key : kObservedKeys)
            item->removeObserver(this, key);
        foundation::NSNotificationCenter::defaultCenter().removeObserver(this, AVPlayerItemDidPlayToEndTimeNotification, item.get());
    }
    if (player)
        player->replaceCurrentItemWithPlayerItem(nullptr);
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
    auto plugin = delegate.lock();
    if (!plugin || !m_observedItem)
        return;
    switch (m_observedItem->status()) {
    case AVPlayerItemStatusReadyToPlay:
        isReadyToPlay = true;
        event("canplay");
        if (isNeedPlay) {
            plugin->setAudioCategory();
            play();
            setPlayingCenterInfo(false);
            if (!playing) {
                playing = true;
                event("play");
            }
        }
        return;
    case AVPlayerItemStatusFailed: {
        auto const code = codeOfFailure(m_observedItem->error().get());
        plugin->answerPlayError(*this, code);
        plugin->sendErrorEventListenerWithCode(code, *this);
        setPlayingCenterInfo(false);
        return;
    }
    case AVPlayerItemStatusUnknown:
        plugin->sendErrorEventListenerWithCode(TGAudio::kNoPlayer, *this);
        setPlayingCenterInfo(false);
        return;
    }
}

void TGPlayerContext::loadedTimeRangesChanged()
{
    auto const ranges = m_observedItem->loadedTimeRanges();
    // Summed in single precision, as the scripts have always been told.
    buffered = ranges.empty() ? 0
                              : static_cast<double>(static_cast<float>(CMTimeGetSeconds(ranges.front().start))
                                  + static_cast<float>(CMTimeGetSeconds(ranges.front().duration)));
    if (isReadyToPlay && isCacheFinish() && !ready) {
        ready = true;
        if (isNeedPlay)
            startWhenWanted();
    }
}

void TGPlayerContext::bufferEmptyChanged()
{
    // Only the buffer running empty matters; its refill is told by the other keys.
    if (!m_observedItem->isPlaybackBufferEmpty())
        return;
    ready = false;
    playing = false;
    event("waiting");
    setPlayingCenterInfo(false);
}

void TGPlayerContext::likelyToKeepUpChanged()
{
    if (!m_observedItem->isPlaybackBufferFull())
        return;
    ready = true;
    if (isNeedPlay)
        startWhenWanted();
}

void TGPlayerContext::startWhenWanted()
{
    if (auto plugin = delegate.lock())
        plugin->setAudioCategory();
    play();
    if (!playing) {
        playing = true;
        event("play");
    }
    setPlayingCenterInfo(false);
}

void TGPlayerContext::playbackFinished()
{
    Ref<TGPlayerContext> keep(this);
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, 0);
    if (auto plugin = delegate.lock(); plugin && !jsCallbackId.empty())
        plugin->toCallback(jsCallbackId, result);
    seek(0, false);
    event("ended", result->toJSONString());
    if (loop) {
        play();
        playing = true;
        event("play");
        setPlayingCenterInfo(false);
        return;
    }
    isNeedPlay = false;
    playing = false;
    player->pause();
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
    isNeedPlay = false;
    playing = false;
    if (ready && player)
        player->pause();
    clearPlayingCenterInfo();
    // Whatever comes back later for this context now does nothing.
    ++m_generation;
    removeObservers();
    player = nullptr;
    m_listenerList.clear();
    jsCallbackId.clear();
    playPath.reset();
    if (m_temporaryFile)
        removeFile(*std::exchange(m_temporaryFile, std::nullopt));
}
