/*
 * Keeps the player's rate, volume and current item. Each rate change is bracketed by the item's
 * playerWillChange and playerDidChange, so the item settles the position reached at the old rate
 * before the new one applies.
 */
#include "platform/avfoundation/av_player.h"

#include "platform/dispatch/main_loop.h"
#include "platform/objc/class_builder.h"

#include <algorithm>
#include <cmath>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVPlayer)

void AVPlayer::defineMethods(objc::ClassBuilder<AVPlayer>& b)
{
    b.classMethod("playerWithPlayerItem:", &AVPlayer::playerWithPlayerItem);
    b.method("play", &AVPlayer::play);
    b.method("pause", &AVPlayer::pause);
    b.property("rate", &AVPlayer::rate, &AVPlayer::setRate);
    b.property("volume", &AVPlayer::volume, &AVPlayer::setVolume);
    b.property("automaticallyWaitsToMinimizeStalling", &AVPlayer::automaticallyWaitsToMinimizeStalling,
        &AVPlayer::setAutomaticallyWaitsToMinimizeStalling);
}

Ref<AVPlayer> AVPlayer::playerWithPlayerItem(Ref<AVPlayerItem> item)
{
    auto player = objc::make<AVPlayer>();
    player->replaceCurrentItemWithPlayerItem(std::move(item));
    return player;
}

AVPlayer::~AVPlayer()
{
    if (m_item)
        m_item->detachFromPlayer();
}

void AVPlayer::replaceCurrentItemWithPlayerItem(Ref<AVPlayerItem> item)
{
    // Handing in the current item again does nothing, so it is not detached and reattached.
    if (item == m_item)
        return;
    if (m_item)
        m_item->detachFromPlayer();
    m_item = std::move(item);
    if (m_item)
        m_item->attachToPlayer(this);
}

void AVPlayer::setRate(float rate)
{
    if (!std::isfinite(rate))
        return;
    // NaN and infinities are ignored; negative rates become 0, which is paused.
    rate = std::max(0.0f, rate);
    if (rate == m_rate)
        return;
    // Holds the player through the item's calls and the "rate" observers.
    Ref<AVPlayer> keep(this);
    if (m_item)
        m_item->playerWillChange();
    m_rate = rate;
    if (m_item)
        m_item->playerDidChange();
    didChangeValueForKey("rate");
}

void AVPlayer::setVolume(float volume)
{
    // A non-finite volume counts as 1 before the clamp.
    volume = std::clamp(std::isfinite(volume) ? volume : 1.0f, 0.0f, 1.0f);
    if (m_item)
        m_item->playerWillChange();
    m_volume = volume;
}

CMTime AVPlayer::currentTime() const { return m_item ? m_item->currentTime() : kCMTimeZero; }

void AVPlayer::seekToTime(CMTime time, AVPlayerItem::SeekCompletion completion)
{
    if (m_item) {
        m_item->seekToTime(time, std::move(completion));
        return;
    }
    if (completion)
        dispatch::MainLoop::main().post([completion = std::move(completion)] { completion(false); });
}

}
