/*
 * Forwards four synchronous page exports to the SDK's audio-effect manager. startPlayMusic checks
 * the options and maps a local path through the page instance. It then starts playback with three
 * callbacks that turn start, progress and completion reports into global events tagged with the
 * music id. The other exports pass the id straight on.
 */
#include "rooms/music/tx_audio_effect_manager_module.h"

#include "platform/foundation/ascii_text.h"
#include "platform/foundation/boxing.h"
#include "platform/objc/class_builder.h"
#include "platform/roomsdk/room_audio_effect_manager.h"
#include "platform/roomsdk/room_cloud.h"
#include "rooms/events/room_event.h"
#include "rooms/music/music_param.h"
#include "runtime/page/export_method.h"
#include "runtime/page/qn_kavo_instance.h"
#include "runtime/paths/jt_path_util.h"

#include <string_view>

namespace {

// Looked up from the shared cloud object on every call rather than held.
Ref<roomsdk::RoomAudioEffectManager> audioEffectManager() { return roomsdk::RoomCloud::sharedInstance()->getAudioEffectManager(); }

// A web address, which the SDK reads through the network protocols only.
bool isWebAddress(std::string_view path)
{
    auto const scheme = path.substr(0, path.find("://"));
    return scheme.size() < path.size() && (foundation::equalsIgnoringAsciiCase(scheme, "http") || foundation::equalsIgnoringAsciiCase(scheme, "https"));
}

}

OBJC_DEFINE_CLASS(TXAudioEffectManagerModule)

void TXAudioEffectManagerModule::defineMethods(objc::ClassBuilder<TXAudioEffectManagerModule>& b)
{
    b.method("startPlayMusic:", &TXAudioEffectManagerModule::startPlayMusic);
    b.method("stopPlayMusic:", &TXAudioEffectManagerModule::stopPlayMusic);
    b.method("pausePlayMusic:", &TXAudioEffectManagerModule::pausePlayMusic);
    b.method("resumePlayMusic:", &TXAudioEffectManagerModule::resumePlayMusic);
    runtime::exportSyncMethod(b.cls(), 0, "startPlayMusic:");
    runtime::exportSyncMethod(b.cls(), 1, "stopPlayMusic:");
    runtime::exportSyncMethod(b.cls(), 2, "pausePlayMusic:");
    runtime::exportSyncMethod(b.cls(), 3, "resumePlayMusic:");
}

void TXAudioEffectManagerModule::startPlayMusic(Ref<NSObject> options)
{
    auto const value = foundation::unbox(options);
    // Anything that does not unbox to a dictionary fires onError and starts nothing.
    if (!value.isDictionary()) {
        rooms::sendEvent(*this, "onError", { -2, "startPlayMusic: invalid param" });
        return;
    }
    auto param = rooms::musicParamFrom(value.asDictionary());
    // Kept apart so that each callback tags its events with the id the page gave.
    std::int32_t const id = param.id;
    // The piece is read, and may be published to the room: a local one only from inside the
    // page's script roots.
    if (!param.path.empty() && !isWebAddress(param.path)) {
        auto instance = kavoInstance();
        // Without a live page instance the path counts as unmapped, and the piece fails its start
        // with kMusicOpenFailed without reaching the SDK.
        auto const path = instance ? JTPathUtil::absolutePath(param.path, instance->pathContext()) : std::nullopt;
        if (!path)
            return rooms::sendEvent(*this, "onStart", { id, roomsdk::RoomAudioEffectManager::kMusicOpenFailed });
        param.path = path->string();
    }
    // The callbacks hold the module weakly, so an event arriving after the module is gone is
    // dropped.
    Weak<TXAudioEffectManagerModule> weak(this);
    audioEffectManager()->startPlayMusic(
        param,
        [weak, id](std::int32_t code) {
            if (auto module = weak.lock())
                rooms::sendEvent(*module, "onStart", { id, code });
        },
        [weak, id](std::int64_t progress, std::int64_t duration) {
            if (auto module = weak.lock())
                rooms::sendEvent(*module, "onPlayProgress", { id, progress, duration });
        },
        [weak, id](std::int32_t code) {
            if (auto module = weak.lock())
                rooms::sendEvent(*module, "onComplete", { id, code });
        });
}

void TXAudioEffectManagerModule::stopPlayMusic(std::int32_t musicId) { audioEffectManager()->stopPlayMusic(musicId); }
void TXAudioEffectManagerModule::pausePlayMusic(std::int32_t musicId) { audioEffectManager()->pausePlayMusic(musicId); }
void TXAudioEffectManagerModule::resumePlayMusic(std::int32_t musicId) { audioEffectManager()->resumePlayMusic(musicId); }
