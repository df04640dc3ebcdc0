/*
 * Implements TGRecord over one AVAudioRecorder and the shared AVAudioSession. defineMethods binds
 * the selectors callers send to these members, and createWithUrl:settings:error: builds the
 * recorder from a file URL. prepareToStart, start, pause, stop and isRecording act on that
 * recorder; with no recorder they return false or do nothing. The capture hook is kept apart from
 * the recorder and handed on by passCaptureHook whenever either of them changes, so it makes no
 * difference whether setCaptureHook: comes before or after the create.
 */
#include "media/capture/record/tg_record.h"

#include "platform/avfoundation/av_audio_session.h"
#include "platform/avfoundation/av_audio_settings.h"
#include "platform/avfoundation/av_error.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/plugin/qn_kavo_record_protocol.h"

OBJC_DEFINE_CLASS(TGRecord)

using avfoundation::AVAudioSession;

void TGRecord::defineMethods(objc::ClassBuilder<TGRecord>& b)
{
    b.conformsTo(QNKavoRecordProtocol());
    b.method("getAuthorizationStatus", &TGRecord::getAuthorizationStatus);
    b.method("requestPermission:", &TGRecord::requestPermission);
    b.method("createWithUrl:settings:error:", &TGRecord::createWithUrl);
    b.method("prepareToStart", &TGRecord::prepareToStart);
    b.method("start", &TGRecord::start);
    b.method("pause", &TGRecord::pause);
    b.method("stop", &TGRecord::stop);
    b.method("isRecording", &TGRecord::isRecording);
    b.method("setCaptureHook:", &TGRecord::setCaptureHook);
    b.classMethod("authorizationStatusForRecord", &TGRecord::authorizationStatusForRecord);
    b.classMethod("getAudioSessionCategory:", &TGRecord::getAudioSessionCategory);
    b.classMethod("setCategory:withError:", &TGRecord::setCategory);
    b.classMethod("setCategory:withOptions:withError:", &TGRecord::setCategoryWithOptions);
}

std::string TGRecord::getAuthorizationStatus()
{
    VX_CHECK_MAIN_THREAD();
    return authorizationStatusForRecord();
}

void TGRecord::requestPermission(Ref<objc::Block> completion)
{
    VX_CHECK_MAIN_THREAD();
    // The block is moved into the callback; if the block is null, the answer is dropped.
    AVAudioSession::sharedInstance()->requestRecordPermission([completion = std::move(completion)](bool granted) {
        if (completion)
            completion->call<void>(granted);
    });
}

bool TGRecord::createWithUrl(Ref<foundation::NSURL> url, Ref<NSObject> settings, foundation::NSErrorSlot* error)
{
    VX_CHECK_MAIN_THREAD();
    foundation::Error failure;
    // A null or non-file URL skips initWithURL and leaves no recorder; in both cases any earlier
    // recorder is released. The settings are unboxed into a Value.
    m_pAURecorder = url && url->isFileURL() ? avfoundation::AVAudioRecorder::initWithURL(url->path(), foundation::unbox(settings), &failure) : nullptr;
    if (!m_pAURecorder && error)
        error->fill(failure.domain.empty() ? foundation::Error { avfoundation::NSOSStatusErrorDomain, avfoundation::kAudioFileUnspecifiedError, "not a file URL" } : failure);
    // On a failed create, passCaptureHook returns at once.
    passCaptureHook();
    return static_cast<bool>(m_pAURecorder);
}

bool TGRecord::prepareToStart()
{
    VX_CHECK_MAIN_THREAD();
    return m_pAURecorder && m_pAURecorder->prepareToRecord();
}

bool TGRecord::start()
{
    VX_CHECK_MAIN_THREAD();
    return m_pAURecorder && m_pAURecorder->record();
}

void TGRecord::pause()
{
    VX_CHECK_MAIN_THREAD();
    if (m_pAURecorder)
        m_pAURecorder->pause();
}

void TGRecord::stop()
{
    VX_CHECK_MAIN_THREAD();
    if (m_pAURecorder)
        m_pAURecorder->stop();
}

bool TGRecord::isRecording()
{
    VX_CHECK_MAIN_THREAD();
    return m_pAURecorder && m_pAURecorder->isRecording();
}

void TGRecord::setCaptureHook(Ref<objc::Block> hook)
{
    VX_CHECK_MAIN_THREAD();
    m_captureHook = std::move(hook);
    passCaptureHook();
}

void TGRecord::passCaptureHook()
{
    if (!m_pAURecorder)
        return;
    // With no hook set, the empty function clears the recorder's hook.
    std::function<void()> call;
    if (m_captureHook)
        call = [hook = m_captureHook] { hook->call<void>(); };
    m_pAURecorder->setCaptureHook(std::move(call));
}

std::string TGRecord::authorizationStatusForRecord()
{
    VX_CHECK_MAIN_THREAD();
    switch (AVAudioSession::sharedInstance()->recordPermission()) {
    case avfoundation::AVAudioSessionRecordPermissionDenied:
        return std::string(g_tmb_string_denied);
    case avfoundation::AVAudioSessionRecordPermissionGranted:
        return std::string(g_tmb_string_authorized);
    // Any other permission, such as one not yet asked, reports g_tmb_string_notDetermined.
    default:
        return std::string(g_tmb_string_notDetermined);
    }
}

std::string TGRecord::getAudioSessionCategory(long code)
{
    VX_CHECK_MAIN_THREAD();
    return code == 0 ? avfoundation::AVAudioSessionCategoryRecord : avfoundation::AVAudioSessionCategoryPlayAndRecord;
}

bool TGRecord::setCategory(long code, foundation::NSErrorSlot* error)
{
    VX_CHECK_MAIN_THREAD();
    // Same as setCategory:withOptions:withError: with options 0.
    return setCategoryWithOptions(code, 0, error);
}

bool TGRecord::setCategoryWithOptions(long code, unsigned long options, foundation::NSErrorSlot* error)
{
    VX_CHECK_MAIN_THREAD();
    foundation::Error failure;
    bool const set = AVAudioSession::sharedInstance()->setCategory(getAudioSessionCategory(code), options, &failure);
    // The error is filled only when the caller passed a slot.
    if (!set && error)
        error->fill(failure);
    return set;
}
