// The recorder side of the audio plugin: Recorder_record:, Recorder_pause:, Recorder_stop: and
// the recordings' teardown.

#include "media/capture/record/recorder_options.h"
#include "media/capture/record/tg_recorder_entry.h"
#include "media/playback/audio/tg_audio.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/json.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/block.h"
#include "platform/objc/class.h"
#include "platform/objc/exception.h"
#include "platform/objc/send.h"
#include "platform/voiceconverter/voice_converter.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/qn_kavo_record_protocol.h"
#include "runtime/ui/h5k_ui_user_tip.h"

#include <system_error>

using avfoundation::AVAudioSession;
using foundation::Value;
using Format = RecorderOptions::Format;

namespace {

constexpr std::int64_t kParameterError = 1;
constexpr std::int64_t kUnauthorized = 2;
constexpr std::uint64_t kAllowBluetooth = avfoundation::AVAudioSessionCategoryOptionAllowBluetooth;
// Where the missing-module text sends a developer unless the app's "audio" feature names a page
// ("recordHelp" in its argument).
constexpr char kRecordHelpDefault[] = "the packaging guide of the record module";

// Work that must run even if the plugin goes meanwhile (it tidies files); only its answer
// needs the plugin, which it holds weakly.
template<class Work, class Reply>
void runThenAnswer(TGAudio* plugin, Work work, Reply reply)
{
    TMBCore::runInBackgroudConcurrent([owner = Weak<TGAudio>(plugin), work = std::move(work), reply = std::move(reply)]() mutable {
        auto result = work();
        TMBCore::runInMainThread([owner, reply = std::move(reply), result = std::move(result)]() mutable {
            if (auto alive = owner.lock())
                reply(*alive, std::move(result));
        });
    });
}

void removeQuietly(std::filesystem::path const& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// A recorder id is the script's value: a string or a number.
std::optional<std::string> recorderKey(Value const& id)
{
    if (id.isString())
        return id.asString();
    if (id.isNumber())
        return foundation::writeJson(id);
    return std::nullopt;
}

}

objc::Class* TGAudio::recorderClass() const
{
    objc::Class* recorder = findClass(kRecorderClassName);
    return recorder && recorder->conformsToProtocol(QNKavoRecordProtocol()) ? recorder : nullptr;
}

void TGAudio::answerRecorderError(std::string const& callbackId, std::int64_t code, std::string const& key)
{
    if (!callbackId.empty())
        toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, TMBErrorObject { code, QNLocalizable::devLocalizedStringForKey(key) }));
}

void TGAudio::answerMissingRecorder(std::string const& callbackId)
{
    H5KUIUserTip::showFeatureNotFound("record");
    std::string help = kRecordHelpDefault;
    if (auto app = appContext(); app && app->featureList()) {
        if (auto feature = app->featureList()->getPuginInfo(name()); feature && feature->argument()["recordHelp"].isString())
            help = feature->argument()["recordHelp"].asString();
    }
    std::string text = QNLocalizable::devLocalizedStringForKey("%@ module is not added when packaging, please refer to %@");
    for (auto const* fill : { "record", help.c_str() }) {
        if (auto at = text.find("%@"); at != std::string::npos)
            text.replace(at, 2, fill);
    }
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "audio", text);
    if (!callbackId.empty())
        toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, TMBErrorObject { 1, text }));
}

void TGAudio::Recorder_record(Params params)
{
    auto const P = foundation::unbox(params);
    auto const key = recorderKey(P[0]);
    if (!key)
        return;
    std::string const callbackId = P[1].isString() ? P[1].asString() : std::string();
    objc::Class* recorderClass = this->recorderClass();
    if (!recorderClass) {
        answerMissingRecorder(callbackId);
        return;
    }
    try {
        auto recorder = recorderClass->newInstance();
        auto const status = objc::send<std::string>(recorder, "getAuthorizationStatus");
        if (status == g_tmb_string_denied) {
            answerRecorderError(callbackId, kUnauthorized, "unauthorized");
            return;
        }
        if (status != g_tmb_string_notDetermined) {
            startRecording(recorder, *key, callbackId, P[2]);
            return;
        }
        // Nothing is recorded before the user has answered.
        auto answered = objc::Block::create(std::function<void(bool)>(
            [self = Weak<TGAudio>(this), recorder, id = *key, callbackId, options = P[2]](bool granted) {
                auto plugin = self.lock();
                if (!plugin)
                    return;
                if (granted)
                    plugin->startRecording(recorder, id, callbackId, options);
                else
                    plugin->answerRecorderError(callbackId, kUnauthorized, "unauthorized");
            }));
        objc::send(recorder, "requestPermission:", answered);
    } catch (objc::Exception const& exception) {
        // A class of that name that answers in another shape is not the recorder.
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "audio", exception.what());
        answerMissingRecorder(callbackId);
    }
}

void TGAudio::setRecordCategoryWithOption(std::uint64_t options)
{
    objc::Class* recorder = findClass(kRecorderClassName);
    if (!recorder || !recorder->classMethod("setCategory:withOptions:withError:"))
        return;
    try {
        objc::send<bool>(static_cast<NSObject*>(recorder), "setCategory:withOptions:withError:", 1L, static_cast<unsigned long>(options),
            static_cast<NSObject*>(nullptr));
    } catch (objc::Exception const& exception) {
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "audio", exception.what());
    }
}

void TGAudio::startRecording(Ref<NSObject> recorder, std::string const& recorderId, std::string const& callbackId, Value const& optionsValue)
{
    auto const options = RecorderOptions::read(optionsValue);
    auto const paths = pathContext();
    auto target = JTPathUtil::absolutePath(options.filename, "Recorder_", options.extension(), paths);
    if (!target || !JTPathUtil::allowsWritePath(*target, paths) || !JTPathUtil::ensureDirExist(target->parent_path())) {
        answerRecorderError(callbackId, kParameterError, "Parameter error");
        return;
    }
    std::filesystem::path recording = *target;
    if (auto const extension = options.intermediateExtension(); !extension.empty()) {
        auto intermediate = JTPathUtil::uniqueFileNameWithPrefix("Recorder_", extension, JTPathUtil::runtimeTmpPath(), true);
        if (!intermediate) {
            answerRecorderError(callbackId, kParameterError, "Parameter error");
            return;
        }
        recording = *intermediate;
    }
    // A recording still running under this id ends as if stopped, answered and whole.
    if (auto running = takeRecording(recorderId))
        finishRecording(std::move(*running), true);

    auto session = AVAudioSession::sharedInstance();
    session->setActive(false);
    setRecordCategoryWithOption(kAllowBluetooth);
    session->setActive(true);

    auto error = objc::make<foundation::NSErrorSlot>();
    bool const created = objc::send<bool>(recorder, "createWithUrl:settings:error:", foundation::NSURL::fileURLWithPath(recording.string()),
        foundation::box(options.settings()), error.get());
    bool started = false;
    if (created) {
        objc::send<bool>(recorder, "prepareToStart");
        started = objc::send<bool>(recorder, "start");
    }
    if (!started) {
        if (error->error())
            foundation::SystemLog::write(foundation::SystemLog::Level::error, "audio", error->error()->description());
        objc::send(recorder, "stop");
        removeQuietly(recording);
        answerRecorderError(callbackId, kParameterError, "Parameter error");
        return;
    }

    TGRecorderEntry entry { options.format, recorder, callbackId, *target, recording, recorderId, options.recordedSampleRate(),
        options.recordedChannels(), nullptr };
    if (options.format == Format::Mp3) {
        entry.mp3 = std::make_shared<LiveMp3Conversion>(
            LiveMp3Conversion::Job { recording, *target, static_cast<int>(options.recordedSampleRate()), options.recordedChannels() });
        runThenAnswer(this, [mp3 = entry.mp3] { return mp3->run(); },
            [mp3 = entry.mp3, callbackId, target = *target, recorderId](TGAudio& self, LiveMp3Conversion::Outcome outcome) {
                self.mp3Finished(recorderId, *mp3, callbackId, target, outcome);
            });
    }
    if (!m_pRecorderDic)
        m_pRecorderDic.emplace();
    m_pRecorderDic->insert_or_assign(recorderId, std::move(entry));
}

void TGAudio::Recorder_pause(Params params)
{
    auto const P = foundation::unbox(params);
    auto const key = recorderKey(P[0]);
    if (!key || !m_pRecorderDic)
        return;
    if (auto found = m_pRecorderDic->find(*key); found != m_pRecorderDic->end())
        objc::send(found->second.recorder, "pause");
}

void TGAudio::Recorder_stop(Params params)
{
    auto const P = foundation::unbox(params);
    auto const key = recorderKey(P[0]);
    if (!key)
        return;
    if (auto entry = takeRecording(*key))
        finishRecording(std::move(*entry), true);
    AVAudioSession::sharedInstance()->setCategory(avfoundation::AVAudioSessionCategoryPlayback);
}

TGRecorderEntry const* TGAudio::recording(std::string const& recorderId) const
{
    if (!m_pRecorderDic)
        return nullptr;
    auto found = m_pRecorderDic->find(recorderId);
    return found == m_pRecorderDic->end() ? nullptr : &found->second;
}

std::optional<TGRecorderEntry> TGAudio::takeRecording(std::string const& recorderId)
{
    if (!m_pRecorderDic)
        return std::nullopt;
    auto found = m_pRecorderDic->find(recorderId);
    if (found == m_pRecorderDic->end())
        return std::nullopt;
    auto entry = std::move(found->second);
    m_pRecorderDic->erase(found);
    if (m_pRecorderDic->empty())
        m_pRecorderDic.reset();
    return entry;
}

void TGAudio::finishRecording(TGRecorderEntry entry, bool answer)
{
    objc::send(entry.recorder, "stop");
    switch (entry.format) {
    case Format::Mp3:
        // The loop drains the file and answers when it is done.
        entry.mp3->recordingEnded();
        return;
    case Format::Amr:
        if (!answer) {
            removeQuietly(entry.recording);
            return;
        }
        runThenAnswer(this,
            [wav = entry.recording, amr = entry.target] {
                bool const converted = VoiceConverter::wavToAmr(wav.string(), amr.string());
                removeQuietly(wav);
                return converted;
            },
            [callbackId = entry.callbackId, target = entry.target](TGAudio& self, bool converted) {
                if (converted)
                    self.answerRecording(callbackId, target);
                else
                    self.answerRecorderError(callbackId, kParameterError, "the recording could not be converted to AMR");
            });
        return;
    case Format::Wav:
    case Format::Aac:
        if (answer)
            answerRecording(entry.callbackId, entry.target);
        return;
    }
}

void TGAudio::mp3Finished(std::string const& recorderId, LiveMp3Conversion const& mp3, std::string const& callbackId,
    std::filesystem::path const& target, LiveMp3Conversion::Outcome const& outcome)
{
    // A loop that ended before its stop failed: its recording goes too.
    if (m_pRecorderDic) {
        if (auto found = m_pRecorderDic->find(recorderId); found != m_pRecorderDic->end() && found->second.mp3.get() == &mp3) {
            objc::send(found->second.recorder, "stop");
            takeRecording(recorderId);
        }
    }
    if (!outcome.failure) {
        answerRecording(callbackId, target);
        return;
    }
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "audio", *outcome.failure);
    answerRecorderError(callbackId, kParameterError, "the recording could not be converted to MP3");
}

void TGAudio::answerRecording(std::string const& callbackId, std::filesystem::path const& target)
{
    if (callbackId.empty())
        return;
    auto const scriptPath = JTPathUtil::relativePath(target, pathContext());
    toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, scriptPath.value_or(target.string())));
}

void TGAudio::stopEveryRecording()
{
    if (!m_pRecorderDic)
        return;
    auto recordings = std::move(*m_pRecorderDic);
    m_pRecorderDic.reset();
    for (auto& [id, entry] : recordings)
        finishRecording(std::move(entry), false);
}
