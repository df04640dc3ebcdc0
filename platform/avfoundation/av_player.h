#pragma once

// A player of one item at a time: its rate (0 paused; play() sets 1) drives the item's
// position on the main loop's clock, its volume scales what the item mixes into the output.
// It pauses by itself at the end of its item. automaticallyWaitsToMinimizeStalling (YES by
// default) makes a stalled item wait until it is likely to keep up before going on; NO goes
// on as soon as any sound is loaded again.
//
// Threading: main thread only. Lifetime: holds its current item; dropping the player detaches
// the item, and an item that goes stops its loading.

#include "platform/avfoundation/av_player_item.h"
#include "platform/avfoundation/cm_time.h"
#include "platform/foundation/key_value_observing.h"
#include "platform/objc/object.h"

#include <functional>

namespace avfoundation {

enum AVPlayerStatus : long {
    AVPlayerStatusUnknown = 0,
    AVPlayerStatusReadyToPlay = 1,
    AVPlayerStatusFailed = 2,
};

class AVPlayer : public NSObject, public foundation::KeyValueObservable {
    OBJC_CLASS(AVPlayer, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVPlayer>&);
    static Ref<AVPlayer> playerWithPlayerItem(Ref<AVPlayerItem> item);

    AVPlayer() = default;
    ~AVPlayer() override;

    Ref<AVPlayerItem> currentItem() const { return m_item; }
    // Null leaves the player without an item.
    void replaceCurrentItemWithPlayerItem(Ref<AVPlayerItem> item);

    // The player itself is always ready; its items load on their own.
    AVPlayerStatus status() const { return AVPlayerStatusReadyToPlay; }
    void play() { setRate(1); }
    void pause() { setRate(0); }
    // Observable as "rate".
    float rate() const { return m_rate; }
    void setRate(float rate);
    float volume() const { return m_volume; }
    // Clamped to 0..1.
    void setVolume(float volume);
    bool automaticallyWaitsToMinimizeStalling() const { return m_waitsToMinimizeStalling; }
    void setAutomaticallyWaitsToMinimizeStalling(bool waits) { m_waitsToMinimizeStalling = waits; }

    // Zero without an item.
    CMTime currentTime() const;
    // Without an item the completion gets NO on a later turn.
    void seekToTime(CMTime time, AVPlayerItem::SeekCompletion completion);

private:
    Ref<AVPlayerItem> m_item;
    float m_rate { 0 };
    float m_volume { 1 };
    bool m_waitsToMinimizeStalling { true };
};

}
