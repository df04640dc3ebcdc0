/*
 * Implements the TGAudio plugin. Script calls arrive at AudioExecMethod:, AudioSyncExecMethod: and
 * RecorderExecMethod:; the first argument names an action, which becomes a selector such as
 * Player_play: or Player_Sync_getDuration:, sent with the second argument boxed. While a call is
 * dispatched, CallingFrame keeps that call's frame id in m_callingFrame, so callingFrame() answers
 * for it. Player contexts live in m_players and get services that hold the plugin weakly. Session
 * interruptions and route changes are observed once, and both can pause every player on the main
 * thread.
 */
#include "media/playback/audio/tg_audio.h"

#include "platform/avfoundation/av_audio_session.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/main_thread_work.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <utility>

OBJC_DEFINE_CLASS(TGAudio)

using avfoundation::AVAudioSession;
using foundation::Value;

namespace {

// A function-local static shared by every TGAudio; while it is empty, findClass falls back to the
// runtime registry.
TGAudio::ClassLookup& classLookup()
{
    static TGAudio::ClassLookup lookup;
    return lookup;
}

// e.g. prefix "Player_" and action "play" give "Player_play:".
std::string target(std::string_view prefix, std::string const& action) { return std::string(prefix) + action + ":"; }

// Remembers the frame of a call while it is dispatched.
class CallingFrame {
public:
    // Swaps the frame id into the slot and keeps the old value for the destructor to restore, so a
    // nested dispatch or an exception leaves the outer frame in place.
    CallingFrame(std::string& slot, std::string const& frameID)
        : m_slot(slot)
        , m_outer(std::exchange(slot, frameID))
    {
    }
    ~CallingFrame() { m_slot = std::move(m_outer); }
    CallingFrame(CallingFrame const&) = delete;
    CallingFrame& operator=(CallingFrame const&) = delete;

private:
    std::string& m_slot;
    std::string m_outer;
};

}

void TGAudio::defineMethods(objc::ClassBuilder<TGAudio>& b)
{
    TMBScriptActions::action(b, "AudioExecMethod:", &TGAudio::execAction);
    TMBScriptActions::action(b, "AudioSyncExecMethod:", &TGAudio::AudioSyncExecMethod);
    TMBScriptActions::action(b, "RecorderExecMethod:", &TGAudio::execRecorder);
    TMBScriptActions::target(b, "Player_play:", &TGAudio::Player_play, TMBArity { 2 });
    TMBScriptActions::target(b, "Player_pause:", &TGAudio::Player_pause, TMBArity { 1 });
    TMBScriptActions::target(b, "Player_resume:", &TGAudio::Player_resume, TMBArity { 1 });
    TMBScriptActions::target(b, "Player_stop:", &TGAudio::Player_stop, TMBArity { 1 });
    TMBScriptActions::target(b, "Player_close:", &TGAudio::Player_close, TMBArity { 1 });
    TMBScriptActions::target(b, "Player_seekTo:", &TGAudio::Player_seekTo, TMBArity { 2 });
    TMBScriptActions::target(b, "Player_addEventListener:", &TGAudio::Player_addEventListener, TMBArity { 3 });
    TMBScriptActions::target(b, "Player_removeEventListener:", &TGAudio::Player_removeEventListener, TMBArity { 2 });
    TMBScriptActions::target(b, "Player_setStyles:", &TGAudio::Player_setStyles, TMBArity { 2 });
    TMBScriptActions::target(b, "Player_playbackRate:", &TGAudio::Player_playbackRate, TMBArity { 2 });
    TMBScriptActions::target(b, "Player_setRoute:", &TGAudio::Player_setRoute, TMBArity { 2 });
    TMBScriptActions::target(b, "Player_setSessionCategory:", &TGAudio::Player_setSessionCategory, TMBArity { 2 });
    // The getters answer their defaults, so they take any parameters.
    TMBScriptActions::target(b, "Player_Sync_CreatePlayer:", &TGAudio::Player_Sync_CreatePlayer);
    TMBScriptActions::target(b, "Player_Sync_getDuration:", &TGAudio::Player_Sync_getDuration);
    TMBScriptActions::target(b, "Player_Sync_getPosition:", &TGAudio::Player_Sync_getPosition);
    TMBScriptActions::target(b, "Player_Sync_getPaused:", &TGAudio::Player_Sync_getPaused);
    TMBScriptActions::target(b, "Player_Sync_getBuffered:", &TGAudio::Player_Sync_getBuffered);
    TMBScriptActions::target(b, "Player_Sync_getVolume:", &TGAudio::Player_Sync_getVolume);
    TMBScriptActions::target(b, "Player_Sync_getStyles:", &TGAudio::Player_Sync_getStyles);
    TMBScriptActions::target(b, "Recorder_record:", &TGAudio::Recorder_record, TMBArity { 1 });
    TMBScriptActions::target(b, "Recorder_pause:", &TGAudio::Recorder_pause, TMBArity { 1 });
    TMBScriptActions::target(b, "Recorder_stop:", &TGAudio::Recorder_stop, TMBArity { 1 });
}

// Replaces the lookup for all instances; an empty lookup restores the registry.
void TGAudio::setClassLookup(ClassLookup lookup) { classLookup() = std::move(lookup); }

objc::Class* TGAudio::findClass(std::string_view name)
{
    auto const& lookup = classLookup();
    return lookup ? lookup(name) : objc::classNamed(name);
}

TGAudio::~TGAudio()
{
    // Observers exist only if observeSession ran.
    if (m_isListenerInterruption)
        foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Entry points.

bool TGAudio::AudioExecMethod(Ref<TGMethod> method) { return sendAsync("Player_", *method); }

TGAudio::Data TGAudio::AudioSyncExecMethod(Ref<TGMethod> method)
{
    // The tables belong to the main thread.
    if (dispatch::MainLoop::main().isMainThread())
        return dispatchSync(method);
    // Off the main thread, the caller blocks until the main thread has run the dispatch; capturing
    // answer by reference relies on that wait.
    Data answer;
    TMBCore::syncRunInMainThread([&] { answer = dispatchSync(method); });
    return answer;
}

TGAudio::Data TGAudio::dispatchSync(Ref<TGMethod> const& method)
{
    runtime::CallArguments args(*method);
    auto const action = args.string(0);
    // Without an action string, the answer is null.
    if (!action)
        return nullptr;
    CallingFrame calling(m_callingFrame, method->htmlID());
    auto answer = TMBScriptActions::sendSyncTarget(this, target("Player_Sync_", *action), foundation::box(args[1]), "audio");
    // The answer is cast to NSData; no answer gives null.
    return answer ? objc::ref_cast<foundation::NSData>(*answer) : nullptr;
}

// Same path as the player entry, but with Recorder_ targets; e.g. "record" sends Recorder_record:.
bool TGAudio::RecorderExecMethod(Ref<TGMethod> method) { return sendAsync("Recorder_", *method); }

bool TGAudio::sendAsync(std::string_view prefix, TGMethod const& method)
{
    runtime::CallArguments args(method);
    auto const action = args.string(0);
    // A first argument that is not a string reports false without dispatching.
    if (!action)
        return false;
    CallingFrame calling(m_callingFrame, method.htmlID());
    return TMBScriptActions::sendAsyncTarget(this, target(prefix, *action), foundation::box(args[1]), "audio");
}

// Outside a dispatch the slot is empty, so the current script frame's id is used.
std::string TGAudio::callingFrame() const { return m_callingFrame.empty() ? JSFrameContextID() : m_callingFrame; }

// Players.

Ref<TGPlayerContext> TGAudio::contextFor(Value const& parameters) const
{
    // The first parameter is the player id; a missing or unknown id gives null.
    auto const id = runtime::CallArguments(parameters).string(0);
    return id ? m_players.find(*id) : nullptr;
}

TGPlayerContext::Services TGAudio::playerServices()
{
    // The services hold the plugin weakly, so a context that outlives it resolves no paths and
    // changes no category.
    Weak<TGAudio> self(this);
    return {
        .resolveScriptPath = [self](std::string const& h5Path) -> std::optional<std::filesystem::path> {
            auto plugin = self.lock();
            return plugin ? plugin->resolveScriptPath(h5Path) : std::nullopt;
        },
        .applySessionCategory = [self] {
            if (auto plugin = self.lock())
                plugin->setAudioCategory();
        },
    };
}

std::optional<std::filesystem::path> TGAudio::resolveScriptPath(std::string const& h5Path) const
{
    auto frame = JSFrameContext();
    // Without a frame, the path is resolved against an empty base URL.
    return JTPathUtil::h5Path2SysPath(h5Path, frame ? frame->baseURL() : std::string(), pathContext());
}

// The session.

void TGAudio::setAudioCategory()
{
    // The play-and-record category is set through the recorder class.
    if (m_catType == "playandrecord") {
        setRecordCategory();
        return;
    }
    static constexpr std::pair<char const*, char const*> kCategories[] {
        { "playback", avfoundation::AVAudioSessionCategoryPlayback },
        { "ambient", avfoundation::AVAudioSessionCategoryAmbient },
        { "soloambient", avfoundation::AVAudioSessionCategorySoloAmbient },
    };
    // Any other m_catType, including an empty one, leaves the session unchanged.
    for (auto const& [name, category] : kCategories) {
        if (m_catType == name)
            AVAudioSession::sharedInstance()->setCategory(category);
    }
}

void TGAudio::setRecordCategory()
{
    // The class is found through findClass, so a lookup set by setClassLookup can replace it; a
    // missing class, or one without setCategory:withError:, leaves the session as it is.
    objc::Class* recorder = findClass(kRecorderClassName);
    if (!recorder || !recorder->classMethod("setCategory:withError:"))
        return;
    try {
        // Code 1 selects play-and-record in TGRecord; with a null error slot, a failure is not
        // reported back.
        objc::send<bool>(static_cast<NSObject*>(recorder), "setCategory:withError:", 1L, static_cast<NSObject*>(nullptr));
    } catch (objc::Exception const& exception) {
        // A class of that name that answers in another shape is not the recorder.
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "audio", exception.what());
    }
}

// Interruptions and route changes.

void TGAudio::observeSession()
{
    // The flag makes observing happen once and tells the destructor to remove the observers.
    if (m_isListenerInterruption)
        return;
    m_isListenerInterruption = true;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    Weak<TGAudio> self(this);
    // The handlers hold the plugin weakly, so a notification that arrives after it goes does
    // nothing.
    center.addObserver(this, avfoundation::AVAudioSessionInterruptionNotification, nullptr, [self](auto const& notification) {
        if (auto plugin = self.lock())
            plugin->handleInterruption(notification);
    });
    center.addObserver(this, avfoundation::AVAudioSessionRouteChangeNotification, nullptr, [self](auto const& notification) {
        if (auto plugin = self.lock())
            plugin->audioRouteChangeListenerCallback(notification);
    });
}

void TGAudio::handleInterruption(foundation::NSNotification const& notification)
{
    // Only the start of an interruption pauses the players; its end resumes nothing.
    if (notification.userInfo[avfoundation::AVAudioSessionInterruptionTypeKey].asInt() == avfoundation::AVAudioSessionInterruptionTypeBegan)
        pauseEveryPlayer();
}

void TGAudio::audioRouteChangeListenerCallback(foundation::NSNotification const& notification)
{
    // Only the loss of the old output device, e.g. headphones unplugged, pauses the players; other
    // route changes are ignored.
    if (notification.userInfo[avfoundation::AVAudioSessionRouteChangeReasonKey].asInt()
        == avfoundation::AVAudioSessionRouteChangeReasonOldDeviceUnavailable)
        pauseEveryPlayer();
}

void TGAudio::pauseEveryPlayer()
{
    // A call off the main thread is re-run there later, since m_players belongs to the main
    // thread.
    if (!dispatch::MainLoop::main().isMainThread()) {
        runtime::runLater(this, [](TGAudio& self) { self.pauseEveryPlayer(); });
        return;
    }
    for (auto const& context : m_players.all())
        context->pause();
}
