#pragma once

// One player of the audio plugin, kept under a script-chosen id: its options, its platform
// player and current item, the listeners per event name, its now-playing information and
// remote commands.
//
// Observation: the context observes its current item ("status", "loadedTimeRanges",
// "playbackBufferEmpty", "playbackLikelyToKeepUp" and the end notification) from
// observeCurrentItem() until removeObservers(); it removes only what it added, so a context
// without an item removes nothing.
//
// Delayed work: each source has a generation, moved on by a new source and by close. Work that
// comes back later (the rate set 0.1 s after a start, the AMR conversion, the cover) holds the
// context weakly and does nothing for another generation; the rate is set only while the
// context still wants sound, so a pause within that time stays a pause.
//
// Threading: main thread only. Lifetime: the plugin's table owns contexts; a context holds the
// plugin weakly. close() ends everything it registered: observers, remote-command targets,
// now-playing information, the temporary WAV file of an AMR source.

#include "platform/avfoundation/av_player.h"
#include "platform/foundation/value.h"
#include "platform/mediaplayer/mp_remote_command.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

class TGAudio;
class TGPlayerItemInfo;

class TGPlayerContext : public NSObject {
    OBJC_CLASS(TGPlayerContext, NSObject)
public:
    using Command = Ref<mediaplayer::MPRemoteCommandEvent>;

    static void defineMethods(objc::ClassBuilder<TGPlayerContext>&);

    TGPlayerContext() = default;
    ~TGPlayerContext() override;

    // State (named as the scripts' documentation names it).
    bool ready { false };
    bool isNeedPlay { false };
    bool playing { false };
    bool autoplay { false };
    bool loop { false };
    bool backgroundControl { false };
    bool hasRemoteCommandCenter { false };
    std::int32_t loadError { 0 };
    std::optional<std::string> playPath;
    std::string jsCallbackId;
    Ref<avfoundation::AVPlayer> player;
    Weak<TGAudio> delegate;
    std::int64_t startTime { 0 };
    double buffered { 0 };
    std::map<std::string, std::string> m_listenerList;
    Ref<TGPlayerItemInfo> itemInfo;
    double playbackRate { 1 };
    bool isReadyToPlay { false };
    std::string lastEvent;

    std::uint64_t generation() const { return m_generation; }
    // A new source (or none): later answers for the old one are dropped, its temporary file goes.
    void beginNewSource();
    // The WAV made from this source's AMR file, deleted with the source.
    void adoptTemporaryFile(std::filesystem::path path);

    // Starting: the player plays, from startTime once; the rate follows 0.1 s later.
    void play();
    void setPlaybackRate(double rate);
    // With events: "seeking" first and "seeked" at the end.
    void seek(double seconds, bool onEvent);
    // Makes the item of a resolved source current and observes it.
    void setSource(Ref<foundation::NSURL> url);
    void observeCurrentItem();
    // Also pauses the player and drops its item.
    void removeObservers();
    void close();

    // The code of the current item's failure (-6, -5, -99), or 0 while it has not failed.
    std::int64_t itemFailureCode() const;

    // Whether the buffered range reaches within 3 s of the position.
    bool isCacheFinish() const;

    // Now playing (only while backgroundControl).
    void configRemoteCommandCenter();
    // Refresh (newInfo false) or rebuild from the item info.
    void setPlayingCenterInfo(bool newInfo);
    void clearPlayingCenterInfo();

    // Remote commands.
    long remoteCommandPlay(Command);
    long remoteCommandPause(Command);
    long remoteCommandNextTrack(Command);
    long remoteCommandPreviousTrack(Command);
    long remoteCommandTogglePlayPause(Command);

private:
    void observe(std::string_view keyPath);
    void statusChanged();
    void loadedTimeRangesChanged();
    void bufferEmptyChanged();
    void likelyToKeepUpChanged();
    void playbackFinished();
    // Start of playback after readiness or a refill.
    void startWhenWanted();
    void event(std::string const& name, std::string const& message = {});
    void removeRemoteTargets();
    // What close() ends; safe from the destructor.
    void teardown();

    std::uint64_t m_generation { 0 };
    Ref<avfoundation::AVPlayerItem> m_observedItem;
    std::optional<std::filesystem::path> m_temporaryFile;
};
