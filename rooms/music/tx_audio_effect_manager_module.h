#pragma once

// The page module that plays music into the room through the SDK's audio-effect manager
// (of the shared cloud object). Exports, all synchronous and answering nothing:
//   0 startPlayMusic: (a dictionary, music_param.h; anything else fires "onError"
//     [-2, "startPlayMusic: invalid param"] and plays nothing). Its "path" is an http or https
//     address, passed on as it stands, or a script path mapped inside the page's script roots
//     (jt_path_util.h); one that maps nothing fails the piece's start at once.
//   1 stopPlayMusic:, 2 pausePlayMusic:, 3 resumePlayMusic: (the 32-bit music id)
// Events (global, room_event.h): "onStart" [id, code], "onPlayProgress" [id, progress ms,
// duration ms], "onComplete" [id, code]. A piece that cannot be played starts with a negative
// code and reports nothing more.
//
// Threading: exports on the calling thread; the SDK's callbacks come on its own thread and
// hold the module weakly, so a module gone with its page hears nothing more.

#include "runtime/page/qn_kavo_module.h"

#include <cstdint>

class TXAudioEffectManagerModule : public QNKavoModule {
    OBJC_CLASS(TXAudioEffectManagerModule, QNKavoModule)
public:
    static void defineMethods(objc::ClassBuilder<TXAudioEffectManagerModule>&);
    TXAudioEffectManagerModule() = default;

    void startPlayMusic(Ref<NSObject> options);
    void stopPlayMusic(std::int32_t musicId);
    void pausePlayMusic(std::int32_t musicId);
    void resumePlayMusic(std::int32_t musicId);
};
