#pragma once

// One player of the audio plugin, kept under a script-chosen id in the plugin's table: its
// options, its platform player and current item, its listeners, its now-playing information and
// remote commands. The plugin's targets call the members below; the state is the context's own.
//
// Reporting: through the sink of its own listeners (runtime/plugin/event_sink.h). Events go as
// keep-callback successes to the one listener of each event name (a later registration takes
// its place); a repeat of the player's last event is dropped, the error event never is. The
// play callback hears 0 at the end and the code of a failure. What it needs of the plugin
// besides comes as Services, which hold the plugin weakly: the context knows no plugin class.
//
// Sources: a web address as it stands (percent-encoded), a script path to its file, and an AMR
// file to a temporary WAV made on a global queue. A failure found while resolving is stored
// (loadError): an "error" listener registered later hears it at once, and a later play is
// answered with it.
//
// Observation: the context observes its current item ("status", "loadedTimeRanges",
// "playbackBufferEmpty", "playbackLikelyToKeepUp" and the end notification) while it is
// current; it removes only what it added, so a context without an item removes nothing.
//
// Delayed work: each source has a generation, moved on by a new source and by close. Work that
// comes back later (the rate set 0.1 s after a start, the AMR conversion, the cover) holds the
// context weakly and does nothing for another generation; the rate is set only while the
// context still wants sound, so a pause within that time stays a pause.
//
// Threading: main thread only. Lifetime: the plugin's table owns contexts (and closes them when
// their frame starts closing or the plugin goes); the listeners register with the plugin.
// close() ends everything it registered: observers, remote-command targets, now-playing
// information, the temporary WAV of an AMR source, its listeners.

#include "media/playback/audio/tg_player_item_info.h"
#include "platform/avfoundation/av_player.h"
#include "platform/foundation/temporary_file.h"
#include "platform/mediaplayer/mp_remote_command.h"
#include "platform/objc/object.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/event_listeners.h"
#include "runtime/plugin/event_sink.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TGPlayerContext : public NSObject {
    OBJC_CLASS(TGPlayerContext, NSObject)
public:
    using Command = Ref<mediaplayer::MPRemoteCommandEvent>;

    // A failure of no known domain.
    static constexpr std::int64_t kUnknownFailure = -99;

    // What the plugin does for its players.
    struct Services {
        // Against the calling page.
        TGPlayerItemInfo::ScriptPathResolver resolveScriptPath;
        // The plugin's session category, applied before each start of playback.
        std::function<void()> applySessionCategory;
    };

    static void defineMethods(objc::ClassBuilder<TGPlayerContext>&);

    // The creation options: "src", "startTime", "autoplay", "loop", "volume",
    // "backgroundControl", "playbackRate" and the now-playing texts. Nothing plays, and no
    // remote command is taken, before load().
    TGPlayerContext(TGPlugin& plugin, Services services, runtime::ScriptOptions const& options);
    ~TGPlayerContext() override;

    // Takes the remote commands when backgroundControl, and resolves the source of the options,
    // if any; autoplay then starts it.
    void load();

    // Script actions.
    // Answers the callback at the end, or with the stored or the item's failure.
    void play(std::string const& callbackId);
    void pause();
    void resume();
    void stop();
    // Only once ready; a position that is not a finite number is ignored.
    void seekTo(double seconds);
    // Changes what the styles name; a new "src" starts a new source.
    void setStyles(runtime::ScriptOptions const& styles);
    void setPlaybackRate(double rate);
    void addEventListener(std::string event, std::string callbackId, std::string frameID);
    void removeEventListener(std::string_view event);
    void close();

    // What the plugin's getters read (named as the scripts' documentation names it).
    bool ready() const { return m_ready; }
    bool isNeedPlay() const { return m_isNeedPlay; }
    std::int32_t loadError() const { return m_loadError; }
    Ref<avfoundation::AVPlayer> const& player() const { return m_player; }
    double buffered() const { return m_buffered; }
    std::optional<std::string> const& playPath() const { return m_playPath; }
    std::int64_t startTime() const { return m_startTime; }
    bool loop() const { return m_loop; }
    bool autoplay() const { return m_autoplay; }
    bool backgroundControl() const { return m_backgroundControl; }
    double playbackRate() const { return m_playbackRate; }
    TGPlayerItemInfo const& itemInfo() const { return *m_itemInfo; }

    // Remote commands.
    long remoteCommandPlay(Command);
    long remoteCommandPause(Command);
    long remoteCommandNextTrack(Command);
    long remoteCommandPreviousTrack(Command);
    long remoteCommandTogglePlayPause(Command);

private:
    using Resolved = std::function<void(TGPlayerContext&, Ref<foundation::NSURL>)>;

    // A new source (or none): later answers for the old one are dropped, its temporary file goes.
    void beginNewSource();
    // Hands the URL of a playable source to `then`; a failure stores its code and sends the
    // error event instead.
    void resolveSource(Resolved then);
    void failResolution(std::int64_t code);
    // Makes the item of a resolved source current and observes it.
    void setSource(Ref<foundation::NSURL> url);
    void observeCurrentItem();
    // Also pauses the player and drops its item.
    void removeObservers();
    // The code of the current item's failure (-6, -5, -99), or 0 while it has not failed.
    std::int64_t itemFailureCode() const;
    // Whether the buffered range reaches within 3 s of the position.
    bool isCacheFinish() const;

    // Starting: the player plays, from startTime once; the rate follows 0.1 s later.
    void start();
    // With events: "seeking" first and "seeked" at the end.
    void seek(double seconds, bool onEvent);

    void observe(std::string_view keyPath);
    void statusChanged();
    void loadedTimeRangesChanged();
    void bufferEmptyChanged();
    void likelyToKeepUpChanged();
    void playbackFinished();
    // Start of playback after readiness or a refill.
    void startWhenWanted();
    void event(std::string const& name, std::string const& message = {});
    void sendErrorEvent(std::int64_t code);
    void applySessionCategory();

    // Now playing (only while backgroundControl).
    void configRemoteCommandCenter();
    // Refresh (newInfo false) or rebuild from the item info.
    void setPlayingCenterInfo(bool newInfo);
    void clearPlayingCenterInfo();
    void removeRemoteTargets();
    // What close() ends; safe from the destructor.
    void teardown();

    Services m_services;
    runtime::EventListeners m_listeners;
    runtime::EventSink m_sink;

    bool m_ready { false };
    bool m_isNeedPlay { false };
    bool m_playing { false };
    bool m_autoplay { false };
    bool m_loop { false };
    bool m_backgroundControl { false };
    bool m_hasRemoteCommandCenter { false };
    bool m_isReadyToPlay { false };
    std::int32_t m_loadError { 0 };
    std::optional<std::string> m_playPath;
    std::string m_jsCallbackId;
    Ref<avfoundation::AVPlayer> m_player;
    std::int64_t m_startTime { 0 };
    double m_buffered { 0 };
    double m_playbackRate { 1 };
    Ref<TGPlayerItemInfo> m_itemInfo;

    std::uint64_t m_generation { 0 };
    Ref<avfoundation::AVPlayerItem> m_observedItem;
    // The WAV made from this source's AMR file.
    foundation::TemporaryFile m_temporaryFile;
};
