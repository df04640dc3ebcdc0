#pragma once

// The recorder class the audio plugin finds by name ("TGRecord"): a thin wrapper of one
// AVAudioRecorder and the shared audio session, conforming to QNKavoRecordProtocol. Its class
// methods also serve the audio player (the play-and-record category) and the navigator's
// permission probe (authorizationStatusForRecord). Beyond the protocol it answers
// setCaptureHook:, a block () called on the main thread after each capture that wrote sound,
// for the recorders it makes from then on and the one it has.
//
// Threading: main thread only. Lifetime: owns its recorder, which stops when it goes.

#include "platform/avfoundation/av_audio_recorder.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_url.h"
#include "platform/objc/block.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <string>

class TGRecord : public NSObject {
    OBJC_CLASS(TGRecord, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGRecord>&);

    TGRecord() = default;

    // QNKavoRecordProtocol.
    std::string getAuthorizationStatus();
    // The block takes the user's answer (BOOL), on the main thread.
    void requestPermission(Ref<objc::Block> completion);
    bool createWithUrl(Ref<foundation::NSURL> url, Ref<NSObject> settings, foundation::NSErrorSlot* error);
    bool prepareToStart();
    bool start();
    void pause();
    void stop();
    bool isRecording();
    void setCaptureHook(Ref<objc::Block> hook);

    // Class methods.
    // g_tmb_string_authorized, g_tmb_string_denied or g_tmb_string_notDetermined.
    static std::string authorizationStatusForRecord();
    // 0: AVAudioSessionCategoryRecord; anything else AVAudioSessionCategoryPlayAndRecord.
    static std::string getAudioSessionCategory(long code);
    static bool setCategory(long code, foundation::NSErrorSlot* error);
    static bool setCategoryWithOptions(long code, unsigned long options, foundation::NSErrorSlot* error);

    Ref<avfoundation::AVAudioRecorder> const& pAURecorder() const { return m_pAURecorder; }

private:
    void passCaptureHook();

    Ref<avfoundation::AVAudioRecorder> m_pAURecorder;
    Ref<objc::Block> m_captureHook;
};
