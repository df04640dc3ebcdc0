#include "media/playback/audio/tg_audio.h"

#include "media/playback/audio/tg_player_context.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/paths/jt_path_util.h"

OBJC_DEFINE_CLASS(TGAudio)

using avfoundation::AVAudioSession;
using foundation::Value;

namespace {

TGAudio::ClassLookup& classLookup()
{
    static TGAudio::ClassLookup lookup;
    return lookup;
}

std::string target(std::string_view prefix, std::string const& action) { return std::string(prefix) + action + ":"; }

}

void TGAudio::defineMethods(objc::ClassBuilder<TGAudio>& b)
{
    TMBScriptActions::action(b, "AudioExecMethod:", &TGAudio::execAction);
    TMBScriptActions::action(b, "AudioSyncExecMethod:", &TGAudio::AudioSyncExecMethod);
    TMBScriptActions::action(b, "RecorderExecMethod:", &TGAudio::execRecorder);
    TMBScriptActions::target(b, "Player_play:", &TGAudio::Player_play);
    TMBScriptActions::target(b, "Player_pause:", &TGAudio::Player_pause);
    TMBScriptActions::target(b, "Player_resume:", &TGAudio::Player_resume);
    TMBScriptActions::target(b, "Player_stop:", &TGAudio::Player_stop);
    TMBScriptActions::target(b, "Player_close:", &TGAudio::Player_close);
    TMBScriptActions::target(b, "Player_seekTo:", &TGAudio::Player_seekTo);
    TMBScriptActions::target(b, "Player_addEventListener:", &TGAudio::Player_addEventListener);
    TMBScriptActions::target(b, "Player_removeEventListener:", &TGAudio::Player_removeEventListener);
    TMBScriptActions::target(b, "Player_setStyles:", &TGAudio::Player_setStyles);
    TMBScriptActions::target(b, "Player_playbackRate:", &TGAudio::Player_playbackRate);
    TMBScriptActions::target(b, "Player_setRoute:", &TGAudio::Player_setRoute);
    TMBScriptActions::target(b, "Player_setSessionCategory:", &TGAudio::Player_setSessionCategory);
    TMBScriptActions::target(b, "Player_Sync_CreatePlayer:", &TGAudio::Player_Sync_CreatePlayer);
    TMBScriptActions::target(b, "Player_Sync_getDuration:", &TGAudio::Player_Sync_getDuration);
    TMBScriptActions::target(b, "Player_Sync_getPosition:", &TGAudio::Player_Sync_getPosition);
    TMBScriptActions::target(b, "Player_Sync_getPaused:", &TGAudio::Player_Sync_getPaused);
    TMBScriptActions::target(b, "Player_Sync_getBuffered:", &TGAudio::Player_Sync_getBuffered);
    TMBScriptActions::target(b, "Player_Sync_getVolume:", &TGAudio::Player_Sync_getVolume);
    TMBScriptActions::target(b, "Player_Sync_getStyles:", &TGAudio::Player_Sync_getStyles);
    TMBScriptActions::target(b, "Recorder_record:", &TGAudio::Recorder_record);
    TMBScriptActions::target(b, "Recorder_pause:", &TGAudio::Recorder_pause);
    TMBScriptActions::target(b, "Recorder_stop:", &TGAudio::Recorder_stop);
}

void TGAudio::setClassLookup(ClassLookup lookup) { classLookup() = std::move(lookup); }

objc::Class* TGAudio::findClass(std::string_view name)
{
    auto const& lookup = classLookup();
    return lookup ? lookup(name) : objc::classNamed(name);
}

TGAudio::~TGAudio()
{
    stopEveryRecording();
    closeAll();
    if (m_isListenerInterruption)
        foundation::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Entry points.

bool TGAudio::AudioExecMethod(Ref<TGMethod> method)
{
    auto const& action = method->getArgumentAtIndex(0);
    return action.isString()
        && TMBScriptActions::sendAsyncTarget(this, target("Player_", action.asString()), foundation::box(method->getArgumentAtIndex(1)), "audio");
}

TGAudio::Data TGAudio::AudioSyncExecMethod(Ref<TGMethod> method)
{
    // The tables belong to the main thread.
    if (dispatch::MainLoop::main().isMainThread())
        return dispatchSync(method);
    Data answer;
    TMBCore::syncRunInMainThread([&] { answer = dispatchSync(method); });
    return answer;
}

TGAudio::Data TGAudio::dispatchSync(Ref<TGMethod> const& method)
{
    auto const& action = method->getArgumentAtIndex(0);
    if (!action.isString())
        return nullptr;
    auto answer = TMBScriptActions::sendSyncTarget(this, target("Player_Sync_", action.asString()),
        foundation::box(method->getArgumentAtIndex(1)), "audio");
    return answer ? objc::ref_cast<foundation::NSData>(*answer) : nullptr;
}

bool TGAudio::RecorderExecMethod(Ref<TGMethod> method)
{
    auto const& action = method->getArgumentAtIndex(0);
    return action.isString()
        && TMBScriptActions::sendAsyncTarget(this, target("Recorder_", action.asString()), foundation::box(method->getArgumentAtIndex(1)), "audio");
}

// Lookups.

Ref<TGPlayerContext> TGAudio::playerContext(std::string const& playerId) const
{
    if (!m_pPlayerDic)
        return nullptr;
    auto found = m_pPlayerDic->find(playerId);
    return found == m_pPlayerDic->end() ? nullptr : found->second;
}

Ref<TGPlayerContext> TGAudio::contextFor(Value const& P, std::size_t count) const
{
    if (P.size() < count || !P[0].isString())
        return nullptr;
    return playerContext(P[0].asString());
}

std::optional<std::filesystem::path> TGAudio::resolveScriptPath(std::string const& h5Path) const
{
    auto frame = JSFrameContext();
    return JTPathUtil::h5Path2SysPath(h5Path, frame ? frame->baseURL() : std::string(), pathContext());
}

// Events.

void TGAudio::sendEventListener(std::string const& event, std::string const& message, TGPlayerContext& context)
{
    if (event == context.lastEvent)
        return;
    context.lastEvent = event;
    auto listener = context.m_listenerList.find(event);
    if (listener == context.m_listenerList.end())
        return;
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, message);
    result->setKeepCallback(true);
    toCallback(listener->second, result);
}

void TGAudio::sendErrorEventListenerWithCode(std::int64_t code, TGPlayerContext& context)
{
    auto listener = context.m_listenerList.find("error");
    if (listener == context.m_listenerList.end())
        return;
    toSucessCallback(listener->second, Value::Dictionary { { "code", code }, { "message", errorMsgWithCode(code) } }, true);
}

void TGAudio::answerPlayError(TGPlayerContext& context, std::int64_t code)
{
    if (!context.jsCallbackId.empty())
        toErrorCallback(context.jsCallbackId, code);
}

// The session.

void TGAudio::setAudioCategory()
{
    if (m_catType == "playandrecord") {
        setRecordCategory();
        return;
    }
    static constexpr std::pair<char const*, char const*> kCategories[] {
        { "playback", avfoundation::AVAudioSessionCategoryPlayback },
        { "ambient", avfoundation::AVAudioSessionCategoryAmbient },
        { "soloambient", avfoundation::AVAudioSessionCategorySoloAmbient },
    };
    for (auto const& [name, category] : kCategories) {
        if (m_catType == name)
            AVAudioSession::sharedInstance()->setCategory(category);
    }
}

void TGAudio::setRecordCategory()
{
    objc::Class* recorder = findClass(kRecorderClassName);
    if (!recorder || !recorder->classMethod("setCategory:withError:"))
        return;
    try {
        objc::send<bool>(static_cast<NSObject*>(recorder), "setCategory:withError:", 1L, static_cast<NSObject*>(nullptr));
    } catch (objc::Exception const& exception) {
        // A class of that name that answers in another shape is not the recorder.
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "audio", exception.what());
    }
}

// Interruptions and route changes.

void TGAudio::handleInterruption(foundation::NSNotification const& notification)
{
    if (notification.userInfo[avfoundation::AVAudioSessionInterruptionTypeKey].asInt() == avfoundation::AVAudioSessionInterruptionTypeBegan)
        pauseEveryPlayer();
}

void TGAudio::audioRouteChangeListenerCallback(foundation::NSNotification const& notification)
{
    if (notification.userInfo[avfoundation::AVAudioSessionRouteChangeReasonKey].asInt()
        == avfoundation::AVAudioSessionRouteChangeReasonOldDeviceUnavailable)
        pauseEveryPlayer();
}

void TGAudio::pauseEveryPlayer()
{
    Weak<TGAudio> self(this);
    auto pause = [self] {
        auto plugin = self.lock();
        if (!plugin || !plugin->m_pPlayerDic)
            return;
        auto const players = *plugin->m_pPlayerDic;
        for (auto const& [id, context] : players)
            plugin->_pausePlayer(*context);
    };
    if (dispatch::MainLoop::main().isMainThread())
        pause();
    else
        TMBCore::runInMainThread(pause);
}

void TGAudio::closeAll()
{
    if (!m_pPlayerDic)
        return;
    auto players = std::move(*m_pPlayerDic);
    m_pPlayerDic.reset();
    for (auto& [id, context] : players)
        context->close();
}
