// The recorder side of the audio plugin: Recorder_record:, Recorder_pause:, Recorder_stop: and
// the answers of stopped recordings.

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
#include "platform/foundation/temporary_file.h"
#include "platform/objc/block.h"
#include "platform/objc/class.h"
#include "platform/objc/exception.h"
#include "platform/objc/send.h"
#include "platform/voiceconverter/voice_converter.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/localization/qn_localizable.h"
#include "runtime/plugin/plugin_error_texts.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/plugin/background_work.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/qn_kavo_record_protocol.h"
#include "runtime/ui/h5k_ui_user_tip.h"

#include <system_error>

using avfoundation::AVAudioSession;
using foundation::Value;
using Format = RecorderOptions::Format;

namespace {

// These are the codes the callbacks hear: 1 for a bad request or a failed recording, 2 for a
// refused microphone.
constexpr std::int64_t kParameterError = 1;
constexpr std::int64_t kUnauthorized = 2;
// Passed to setRecordCategoryWithOption at each start, so Bluetooth inputs stay allowed while
// recording.
constexpr std::uint64_t kAllowBluetooth = avfoundation::AVAudioSessionCategoryOptionAllowBluetooth;
// Where the missing-module text sends a developer unless the app's "audio" feature names a page
// ("recordHelp" in its argument).
constexpr char kRecordHelpDefault[] = "the packaging guide of the record module";

// Errors are dropped, so a file that was never made is no problem on the cleanup paths below.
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
    // A number is keyed by its JSON text, so 7 and "7" name the same recording. Null, booleans and
    // a missing id give no key, and the action does nothing.
    if (id.isNumber())
        return foundation::writeJson(id);
    return std::nullopt;
}

}

objc::Class* TGAudio::recorderClass() const
{
    objc::Class* recorder = findClass(kRecorderClassName);
    // A class named TGRecord that does not conform to QNKavoRecordProtocol counts as missing.
    return recorder && recorder->conformsToProtocol(QNKavoRecordProtocol()) ? recorder : nullptr;
}

void TGAudio::answerRecorderError(std::string const& callbackId, std::int64_t code, std::string const& key)
{
    // An empty callback id hears nothing. The message is the localized text of the key.
    if (!callbackId.empty())
        toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, TMBErrorObject { code, QNLocalizable::devLocalizedStringForKey(key) }));
}

void TGAudio::answerMissingRecorder(std::string const& callbackId)
{
    // The tip is shown even when there is no callback to answer.
    H5KUIUserTip::showFeatureNotFound("record");
    std::string help = kRecordHelpDefault;
    // The help page comes from the "recordHelp" argument of this plugin's feature entry, but only
    // when it is a string.
    if (auto app = appContext(); app && app->featureList()) {
        if (auto feature = app->featureList()->getPuginInfo(name()); feature && feature->argument()["recordHelp"].isString())
            help = feature->argument()["recordHelp"].asString();
    }
    std::string const text = runtime::missingModuleText("record", help);
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "audio", text);
    if (!callbackId.empty())
        toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, TMBErrorObject { 1, text }));
}

void TGAudio::Recorder_record(Params params)
{
    auto const P = foundation::unbox(params);
    runtime::CallArguments args(P);
    auto const key = recorderKey(args[0]);
    if (!key)
        return;
    // A missing callback id becomes empty: the recording still runs, but nothing is ever answered.
    std::string const callbackId = args.string(1).value_or(std::string());
    // The frame is read before any call out, so the entry is filed under the frame that called.
    std::string const frameID = callingFrame();
    objc::Class* recorderClass = this->recorderClass();
    if (!recorderClass) {
        answerMissingRecorder(callbackId);
        return;
    }
    try {
        auto recorder = recorderClass->newInstance();
        auto const status = objc::send<std::string>(recorder, "getAuthorizationStatus");
        // A denied status answers code 2 without creating anything.
        if (status == g_tmb_string_denied) {
            answerRecorderError(callbackId, kUnauthorized, "unauthorized");
            return;
        }
        // The recording is not held back by the question: the microphone is heard from now on,
        // and a refusal ends the recording with nothing of it kept.
        startRecording(recorder, *key, callbackId, args[2], frameID);
        // Only an undetermined status asks the user; any other status than denied lets the
        // recording run unasked.
        if (status != g_tmb_string_notDetermined)
            return;
        // The block holds the plugin weakly and keeps the recorder, so a refusal ends only this
        // recording. A grant does nothing more, because the recording already runs.
        auto answered = objc::Block::create(std::function<void(bool)>([self = Weak<TGAudio>(this), recorder, id = *key](bool granted) {
            if (auto plugin = self.lock(); plugin && !granted)
                plugin->refuseRecording(recorder, id);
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
    // It returns quietly when the class or its class method is missing. Errors are logged, not
    // answered, and the send's result is not used.
    if (!recorder || !recorder->classMethod("setCategory:withOptions:withError:"))
        return;
    try {
        objc::send<bool>(static_cast<NSObject*>(recorder), "setCategory:withOptions:withError:", 1L, static_cast<unsigned long>(options),
            static_cast<NSObject*>(nullptr));
    } catch (objc::Exception const& exception) {
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "audio", exception.what());
    }
}

void TGAudio::startRecording(Ref<NSObject> recorder, std::string const& recorderId, std::string const& callbackId, Value const& optionsValue,
    std::string const& frameID)
{
    // Options come from the third parameter.
    auto const options = RecorderOptions::read(optionsValue);
    auto const paths = pathContext();
    auto target = JTPathUtil::absolutePath(options.filename, "Recorder_", options.extension(), paths);
    // The target must resolve, be writable for this page and have its folder made. A failure
    // answers code 1 before the recorder is touched.
    if (!target || !JTPathUtil::allowsWritePath(*target, paths) || !JTPathUtil::ensureDirExist(target->parent_path())) {
        answerRecorderError(callbackId, kParameterError, "Parameter error");
        return;
    }
    std::filesystem::path recording = *target;
    // Formats with an intermediate extension record into a unique file in the runtime's temporary
    // folder; the others record straight into the target.
    if (auto const extension = options.intermediateExtension(); !extension.empty()) {
        auto intermediate = JTPathUtil::uniqueFileNameWithPrefix("Recorder_", extension, JTPathUtil::runtimeTmpPath(), true);
        if (!intermediate) {
            answerRecorderError(callbackId, kParameterError, "Parameter error");
            return;
        }
        recording = *intermediate;
    }
    // A recording still running under this id ends as if stopped, answered and whole.
    finishRecording(recorderId);

    auto session = AVAudioSession::sharedInstance();
    // The session is made inactive around the category change and made active again after it.
    session->setActive(false);
    setRecordCategoryWithOption(kAllowBluetooth);
    session->setActive(true);

    auto error = objc::make<foundation::NSErrorSlot>();
    bool const created = objc::send<bool>(recorder, "createWithUrl:settings:error:", foundation::NSURL::fileURLWithPath(recording.string()),
        foundation::box(options.settings()), error.get());
    bool started = false;
    if (created) {
        // The result of prepareToStart is not checked; only start decides success.
        objc::send<bool>(recorder, "prepareToStart");
        started = objc::send<bool>(recorder, "start");
    }
    // On failure the recorder is stopped, the file it wrote to is removed (the target itself when
    // there is no intermediate), and code 1 is answered.
    if (!started) {
        if (error->error())
            foundation::SystemLog::write(foundation::SystemLog::Level::error, "audio", error->error()->description());
        objc::send(recorder, "stop");
        removeQuietly(recording);
        answerRecorderError(callbackId, kParameterError, "Parameter error");
        return;
    }

    std::shared_ptr<LiveMp3Conversion> mp3;
    if (options.format == Format::Mp3) {
        mp3 = std::make_shared<LiveMp3Conversion>(
            LiveMp3Conversion::Job { recording, *target, static_cast<int>(options.recordedSampleRate()), options.recordedChannels() });
        // The loop runs apart from the plugin: it holds only its conversion, which deletes the
        // recording also when the loop never runs.
        runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent, [mp3] { return mp3->run(); },
            [mp3, recorderId, callbackId](TGAudio& self, LiveMp3Conversion::Outcome outcome) {
                self.mp3Finished(recorderId, callbackId, mp3, outcome);
            });
    }
    // The entry keeps both paths: the target that is answered and the file being recorded into.
    m_recorders.add(recorderId, frameID,
        objc::make<TGRecorderEntry>(options.format, recorder, callbackId, *target, recording, options.recordedSampleRate(),
            options.recordedChannels(), std::move(mp3)));
}

void TGAudio::refuseRecording(Ref<NSObject> const& recorder, std::string const& recorderId)
{
    auto entry = m_recorders.find(recorderId);
    // Comparing the recorder means a late refusal cannot end a newer recording under the same id.
    if (!entry || entry->recorder != recorder)
        return;
    // The entry is closed before its files are removed, and its call hears code 2.
    m_recorders.close(recorderId);
    removeQuietly(entry->recording);
    removeQuietly(entry->target);
    answerRecorderError(entry->callbackId, kUnauthorized, "unauthorized");
}

void TGAudio::Recorder_pause(Params params)
{
    auto const key = recorderKey(runtime::CallArguments(foundation::unbox(params))[0]);
    // An id without a running recording does nothing.
    if (auto entry = key ? m_recorders.find(*key) : nullptr)
        objc::send(entry->recorder, "pause");
}

void TGAudio::Recorder_stop(Params params)
{
    auto const key = recorderKey(runtime::CallArguments(foundation::unbox(params))[0]);
    if (!key)
        return;
    finishRecording(*key);
    // The session returns to playback even when no recording ran under that id.
    AVAudioSession::sharedInstance()->setCategory(avfoundation::AVAudioSessionCategoryPlayback);
}

void TGAudio::finishRecording(std::string const& recorderId)
{
    // Its answer is filed under the frame of its recording.
    auto const frameID = m_recorders.frameOf(recorderId);
    auto entry = m_recorders.take(recorderId);
    if (!entry)
        return;
    // Every format stops recording before it is answered.
    entry->stop();
    switch (entry->format) {
    case Format::Mp3:
        // The loop drains the file and answers when it is done.
        if (!entry->callbackId.empty())
            m_answering.add(entry->callbackId, frameID, entry);
        return;
    case Format::Amr: {
        if (!entry->callbackId.empty())
            m_answering.add(entry->callbackId, frameID, entry);
        auto answer = m_answering.later(entry->callbackId, [](TGRecorderEntry& stopped, TGAudio& self, bool converted) {
            // The entry leaves m_answering as it is answered; a failed conversion answers code 1.
            auto const done = self.m_answering.take(stopped.callbackId);
            if (converted)
                self.answerRecording(done->callbackId, done->target);
            else
                self.answerRecorderError(done->callbackId, kParameterError, "the recording could not be converted to AMR");
        });
        // The WAV goes also when the conversion never runs.
        runtime::runInBackground(this, runtime::BackgroundRunner::Concurrent,
            [wav = std::make_shared<foundation::TemporaryFile>(entry->recording), amr = entry->target] {
                bool const converted = VoiceConverter::wavToAmr(wav->path().string(), amr.string());
                wav->reset();
                return converted;
            },
            [answer = std::move(answer)](TGAudio& self, bool converted) mutable { answer(self, converted); });
        return;
    }
    case Format::Wav:
    case Format::Aac:
        // WAV and AAC were recorded into the target itself, so they are answered at once.
        answerRecording(entry->callbackId, entry->target);
        return;
    }
}

void TGAudio::mp3Finished(std::string const& recorderId, std::string const& callbackId, std::shared_ptr<LiveMp3Conversion> const& mp3,
    LiveMp3Conversion::Outcome const& outcome)
{
    Ref<TGRecorderEntry> entry;
    // Matching the conversion pointer, and not just the id, keeps a newer recording under the same
    // id or callback id from being taken.
    if (auto running = m_recorders.find(recorderId); running && running->mp3 == mp3) {
        // A loop that ended before its stop failed: its recording goes too.
        entry = running;
        m_recorders.close(recorderId);
    } else if (auto stopped = m_answering.find(callbackId); stopped && stopped->mp3 == mp3) {
        // A stopped recording is taken out of m_answering here, so it is answered once.
        entry = m_answering.take(callbackId);
    } else {
        // Closed with its page: nobody hears it.
        return;
    }
    if (!outcome.failure) {
        answerRecording(entry->callbackId, entry->target);
        return;
    }
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "audio", *outcome.failure);
    answerRecorderError(entry->callbackId, kParameterError, "the recording could not be converted to MP3");
}

void TGAudio::answerRecording(std::string const& callbackId, std::filesystem::path const& target)
{
    if (callbackId.empty())
        return;
    // The answer is the target's path relative to the page. When it maps to no script path, the
    // absolute path is sent.
    auto const scriptPath = JTPathUtil::relativePath(target, pathContext());
    toCallback(callbackId, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, scriptPath.value_or(target.string())));
}
