#pragma once

// The audio plugin: players kept by script-chosen ids (TGPlayerContext), the shared audio
// session's category and route, and the entry of the recorder.
//
// Entry points, each with one TGMethod whose arguments are [action name, parameter array]:
//   AudioExecMethod:      "Player_<action>:" with the parameter array; answers whether it ran.
//   AudioSyncExecMethod:  the answer of "Player_Sync_<action>:", or nil. Called off the main
//                         thread, it runs on the main thread and waits for it.
//   RecorderExecMethod:   "Recorder_<action>:". Recording needs the recorder class "TGRecord",
//                         found by name; without it, a recording answers the missing-module text.
//
// Players and recordings live in the plugin's kit tables, each filed under the frame that
// called: they are closed when that frame starts closing (a closed recording is not answered)
// and when the plugin goes. Recordings are kept by script-chosen ids (TGRecorderEntry) from
// Recorder_record: to Recorder_stop:, whose answer is the target's script path. MP3 is encoded
// while it records, on a global queue; AMR is converted from a WAV after the stop.
// Intermediates live in the runtime's temporary folder and go on every path, also when work
// queued for them is dropped; loops of closed recordings end and tidy up on their own.
// The targets read their parameters by position; too few (turned away at the door), or no id,
// do nothing, and so does an id without a player (except Player_play:, which answers -99).
//
// The session: the category named by Player_setSessionCategory: (catType) is applied at each
// creation and before each start of playback; "playandrecord" goes through TGRecord's class
// method "setCategory:withError:" (a long code, 1; an error slot, nil), and so does a route.
// Interruptions and the loss of the output device pause every player.
//
// Threading: main thread (see AudioSyncExecMethod:). Lifetime: its frame owns the plugin; work
// queued for it or for one of its players holds that owner weakly.

#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/value.h"
#include "runtime/plugin/script_objects.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tg_method.h"

#include "media/capture/record/tg_recorder_entry.h"
#include "media/playback/audio/tg_player_context.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace objc {
class Class;
}

class TGAudio : public TGPlugin {
    OBJC_CLASS(TGAudio, TGPlugin)
public:
    using Data = Ref<foundation::NSData>;
    // The boxed parameter array of a target.
    using Params = Ref<NSObject>;

    static constexpr char kRecorderClassName[] = "TGRecord";
    static constexpr std::int64_t kNoPlayer = -99;

    static void defineMethods(objc::ClassBuilder<TGAudio>&);

    // How classes are found by name: the object runtime's registry unless a test stands in for
    // it (null puts the registry back).
    using ClassLookup = std::function<objc::Class*(std::string_view)>;
    static void setClassLookup(ClassLookup lookup);
    static objc::Class* findClass(std::string_view name);

    TGAudio() = default;
    ~TGAudio() override;

    // Entry points.
    bool AudioExecMethod(Ref<TGMethod>);
    Data AudioSyncExecMethod(Ref<TGMethod>);
    bool RecorderExecMethod(Ref<TGMethod>);

    // Asynchronous player actions.
    void Player_play(Params);
    void Player_pause(Params);
    void Player_resume(Params);
    void Player_stop(Params);
    void Player_close(Params);
    void Player_seekTo(Params);
    void Player_addEventListener(Params);
    void Player_removeEventListener(Params);
    void Player_setStyles(Params);
    void Player_playbackRate(Params);
    void Player_setRoute(Params);
    void Player_setSessionCategory(Params);
    // Synchronous player actions.
    Data Player_Sync_CreatePlayer(Params);
    Data Player_Sync_getDuration(Params);
    Data Player_Sync_getPosition(Params);
    Data Player_Sync_getPaused(Params);
    Data Player_Sync_getBuffered(Params);
    Data Player_Sync_getVolume(Params);
    Data Player_Sync_getStyles(Params);
    // The recorder.
    void Recorder_record(Params);
    void Recorder_pause(Params);
    void Recorder_stop(Params);
    // setRecordCategoryWithOption:: play and record with these options, through the recorder class.
    void setRecordCategoryWithOption(std::uint64_t options);
    // Running recordings.
    std::size_t recorderCount() const { return m_recorders.size(); }
    // The running recording under that id; null when there is none.
    TGRecorderEntry const* recording(std::string const& recorderId) const { return m_recorders.find(recorderId).get(); }

    std::string const& catType() const { return m_catType; }
    Ref<TGPlayerContext> playerContext(std::string const& playerId) const { return m_players.find(playerId); }
    std::size_t playerCount() const { return m_players.size(); }
    bool isListenerInterruption() const { return m_isListenerInterruption; }

private:
    void execAction(Ref<TGMethod> method) { AudioExecMethod(std::move(method)); }
    void execRecorder(Ref<TGMethod> method) { RecorderExecMethod(std::move(method)); }
    Data dispatchSync(Ref<TGMethod> const& method);
    // Sends the target named by the method's first argument with its second, remembering the
    // calling frame meanwhile.
    bool sendAsync(std::string_view prefix, TGMethod const& method);
    // The frame of the call being dispatched (the plugin's own outside a call).
    std::string callingFrame() const;
    // The context under the id of the parameter array's first element.
    Ref<TGPlayerContext> contextFor(foundation::Value const& parameters) const;
    TGPlayerContext::Services playerServices();
    // A script path against the calling page; none when it maps nothing.
    std::optional<std::filesystem::path> resolveScriptPath(std::string const& h5Path) const;
    void setAudioCategory();
    void setRecordCategory();
    void observeSession();
    void handleInterruption(foundation::NSNotification const& notification);
    void audioRouteChangeListenerCallback(foundation::NSNotification const& notification);
    void pauseEveryPlayer();
    // The recorder.
    objc::Class* recorderClass() const;
    void answerMissingRecorder(std::string const& callbackId);
    void answerRecorderError(std::string const& callbackId, std::int64_t code, std::string const& key);
    void answerRecording(std::string const& callbackId, std::filesystem::path const& target);
    void startRecording(Ref<NSObject> recorder, std::string const& recorderId, std::string const& callbackId,
        foundation::Value const& options, std::string const& frameID);
    // Stops the running recording under the id, if any, and answers it, at once or once its
    // answer is made.
    void finishRecording(std::string const& recorderId);
    // The user refused the microphone while the recorder's recording ran: it ends, its files go
    // and its call hears the refusal. A recording no longer running was answered already.
    void refuseRecording(Ref<NSObject> const& recorder, std::string const& recorderId);
    void mp3Finished(std::string const& recorderId, std::string const& callbackId, std::shared_ptr<LiveMp3Conversion> const& mp3,
        LiveMp3Conversion::Outcome const& outcome);

    runtime::ScriptObjects<TGPlayerContext> m_players { *this, &TGPlayerContext::close };
    // Running recordings by recorder id.
    runtime::ScriptObjects<TGRecorderEntry> m_recorders { *this, &TGRecorderEntry::close };
    // Stopped recordings whose answer is being made, by callback id.
    runtime::ScriptObjects<TGRecorderEntry> m_answering { *this, &TGRecorderEntry::close };
    bool m_isListenerInterruption { false };
    std::string m_catType { "playback" };
    std::string m_callingFrame;
};
