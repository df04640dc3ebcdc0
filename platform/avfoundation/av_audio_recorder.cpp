/*
 * Checks a file path and a settings dictionary into a RecordingFormat, then records microphone
 * samples into a RecordingFile on a repeating main-loop timer. formatOf does all the validation
 * before any object exists, and initWithURL stores its result. prepareToRecord opens the file and
 * the input stream once. record checks the shared session and starts a run. capture works out from
 * the clock how many frames are due and appends them. pause and stop take a last capture before
 * halting, and only stop finishes the file and ends the recorder for good.
 */
#include "platform/avfoundation/av_audio_recorder.h"

#include "platform/avfoundation/audio_input_device.h"
#include "platform/avfoundation/av_audio_session.h"
#include "platform/avfoundation/av_audio_settings.h"
#include "platform/avfoundation/av_error.h"
#include "platform/dispatch/main_loop.h"
#include "platform/ffmpeg/ffmpeg_library.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/weak.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>


namespace avfoundation {

OBJC_DEFINE_CLASS(AVAudioRecorder)

namespace {

using Container = RecordingFormat::Container;

// Every rejection of settings uses NSOSStatusErrorDomain and the same unsupported-format code;
// only the message tells the cases apart.
foundation::Error unsupported(std::string what) { return { NSOSStatusErrorDomain, kAudioFormatUnsupportedDataFormatError, std::move(what) }; }

std::optional<Container> containerOf(std::filesystem::path const& path)
{
    // The extension keeps its dot and is lowercased, so "take.WAV" matches ".wav"; a path with no
    // extension gives an empty string and so no container.
    auto const extension = foundation::asciiLowercased(path.extension().string());
    static constexpr std::array<std::pair<char const*, Container>, 5> kContainers { {
        { ".wav", Container::Wav }, { ".caf", Container::Caf }, { ".aac", Container::Adts }, { ".m4a", Container::Mpeg4 },
        { ".mp4", Container::Mpeg4 } } };
    for (auto const& [name, container] : kContainers) {
        if (extension == name)
            return container;
    }
    return std::nullopt;
}

bool aacRateSupported(int rate)
{
    // A rate passes only if an AAC encoder is found and the rate is in the list, so 44100 passes
    // while 192000 fails even though formatOf's range allows it.
    AVCodec const* codec = ffmpeg::avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return false;
    // FFmpeg's encoder takes the MPEG-4 rates.
    static constexpr std::array kRates { 7350, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000 };
    return std::find(kRates.begin(), kRates.end(), rate) != kRates.end();
}

// Each check returns at the first failure, in this order: dictionary, container, format ID, rate,
// channels, bit depth, byte order and float flags, quality, and last the AAC rate.
foundation::ErrorOr<RecordingFormat> formatOf(std::filesystem::path const& path, foundation::Value const& settings)
{
    if (!settings.isDictionary())
        return unsupported("no settings");
    auto container = containerOf(path);
    if (!container)
        return unsupported("no recording format for the file " + path.filename().string());
    RecordingFormat format;
    format.container = *container;
    if (auto const& id = settings[AVFormatIDKey]; !id.isNull()) {
        if (!id.isNumber() || (id.asInt() != kAudioFormatLinearPCM && id.asInt() != kAudioFormatMPEG4AAC))
            return unsupported("a format the recorder does not write");
        // A given ID must agree with what the container chosen from the extension implies, so
        // "lpcm" with a ".m4a" path is refused.
        if ((id.asInt() == kAudioFormatLinearPCM) != format.isPcm())
            return unsupported("the format does not fit the file " + path.filename().string());
    }
    auto const& rate = settings[AVSampleRateKey];
    // The rate must be a whole number from 8000 to 192000 inclusive: 44100.0 passes and becomes
    // 44100, while 44100.5 fails the floor test.
    if (!rate.isNumber() || rate.asDouble() < 8000 || rate.asDouble() > 192000 || rate.asDouble() != std::floor(rate.asDouble()))
        return unsupported("a sample rate the recorder does not take");
    format.sampleRate = static_cast<int>(rate.asDouble());
    auto const& channels = settings[AVNumberOfChannelsKey];
    if (!channels.isNumber() || (channels.asDouble() != 1 && channels.asDouble() != 2))
        return unsupported("a channel count the recorder does not take");
    format.channels = static_cast<int>(channels.asDouble());
    // The bit depth, the byte-order flag and the float flag may each be left out; when present
    // they must be 16, 0 and 0.
    if (auto const& depth = settings[AVLinearPCMBitDepthKey]; !depth.isNull() && !(depth.isNumber() && depth.asInt() == 16))
        return unsupported("a bit depth other than 16");
    for (auto const* key : { AVLinearPCMIsBigEndianKey, AVLinearPCMIsFloatKey }) {
        if (auto const& flag = settings[key]; !flag.isNull() && !(flag.isNumber() && flag.asInt() == 0))
            return unsupported(std::string("only little-endian integers: ") + key);
    }
    if (auto const& quality = settings[AVEncoderAudioQualityKey]; !quality.isNull()) {
        if (!quality.isNumber() || quality.asInt() < AVAudioQualityMin || quality.asInt() > AVAudioQualityMax)
            return unsupported("an encoder quality outside 0 to 127");
        format.quality = static_cast<int>(quality.asInt());
    }
    // Only AAC formats reach the encoder's rate list, so a PCM ".wav" at 192000 Hz is accepted.
    if (!format.isPcm() && !aacRateSupported(format.sampleRate))
        return unsupported("a sample rate the AAC encoder does not take");
    return format;
}

}

void AVAudioRecorder::defineMethods(objc::ClassBuilder<AVAudioRecorder>& b)
{
    b.method("prepareToRecord", &AVAudioRecorder::prepareToRecord);
    b.method("record", &AVAudioRecorder::record);
    b.method("pause", &AVAudioRecorder::pause);
    b.method("stop", &AVAudioRecorder::stop);
    b.property("isRecording", &AVAudioRecorder::isRecording);
    b.property("currentTime", &AVAudioRecorder::currentTime);
}

Ref<AVAudioRecorder> AVAudioRecorder::initWithURL(std::filesystem::path const& path, foundation::Value const& settings, foundation::Error* error)
{
    auto format = formatOf(path, settings);
    if (!format) {
        // error is written only when the caller passed a pointer; either way a failed validation
        // answers null and creates no recorder.
        if (error)
            *error = format.error();
        return nullptr;
    }
    auto recorder = objc::make<AVAudioRecorder>();
    recorder->m_path = path;
    recorder->m_settings = settings;
    recorder->m_format = *format;
    return recorder;
}

// stop is a no-op once m_stopped is set, so a recorder already stopped is not captured or finished
// twice here.
AVAudioRecorder::~AVAudioRecorder() { stop(); }

bool AVAudioRecorder::prepareToRecord()
{
    // Preparing is idempotent, and once stopped it always answers false, so a stopped recorder
    // never gets a new file.
    if (m_file)
        return true;
    if (m_stopped)
        return false;
    auto file = RecordingFile::create(m_path, m_format);
    if (!file) {
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "AVAudioRecorder", file.error().description());
        return false;
    }
    m_file = std::move(*file);
    // The input stream opens only after the file exists, with the format's rate and channel count.
    m_input = AudioInputDevice::shared().open(m_format.sampleRate, m_format.channels);
    return true;
}

bool AVAudioRecorder::record()
{
    // Answering early keeps a second timer from being made and keeps the run's start time from
    // resetting.
    if (m_recording)
        return true;
    auto session = AVAudioSession::sharedInstance();
    bool const recordingCategory = session->category() == AVAudioSessionCategoryRecord || session->category() == AVAudioSessionCategoryPlayAndRecord;
    // While the user is still asked, the microphone is heard already; the app ends the recording
    // if the answer is no.
    if (!session->isActive() || !recordingCategory || session->recordPermission() == AVAudioSessionRecordPermissionDenied)
        return false;
    if (!prepareToRecord())
        return false;
    m_recording = true;
    // Each run counts from the frames already written. After 1 s at 8000 Hz, m_framesBefore is
    // 8000, and 0.5 s into the next run 12000 frames are due, so time spent paused is never
    // recorded.
    m_framesBefore = m_frames;
    m_runStart = dispatch::MainLoop::main().clock().ticks();
    // The timer holds only a weak reference, so it does not keep the recorder alive; once the
    // recorder is gone, the tick does nothing.
    m_timer = dispatch::Timer::repeating(kCaptureInterval, [self = Weak<AVAudioRecorder>(this)] {
        if (auto recorder = self.lock())
            recorder->capture();
    });
    return true;
}

void AVAudioRecorder::capture()
{
    // Before record, after pause or after stop this does nothing, which lets pause and stop call
    // it unconditionally.
    if (!m_recording || !m_file)
        return;
    auto const elapsed = dispatch::MainLoop::main().clock().ticks() - m_runStart;
    // Whole frames of the time since this run started, counted in integers so nothing drifts.
    auto const due = m_framesBefore + static_cast<std::uint64_t>(elapsed.count()) * static_cast<std::uint64_t>(m_format.sampleRate) / 1'000'000'000ULL;
    // Two captures within the same frame find nothing new.
    if (due <= m_frames)
        return;
    // The buffer holds interleaved samples, frames times channels: 22050 stereo frames need 44100
    // values.
    m_captured.resize((due - m_frames) * static_cast<std::uint64_t>(m_format.channels));
    m_input->read(m_captured);
    if (auto appended = m_file->append(m_captured); !appended) {
        foundation::SystemLog::write(foundation::SystemLog::Level::error, "AVAudioRecorder", appended.error().description());
        // On a failed append m_frames is not advanced, and the recorder is stopped with the error
        // only logged.
        stop();
        return;
    }
    // The frame count moves only after a successful write, and the hook runs only when frames were
    // written.
    m_frames = due;
    if (m_captureHook)
        m_captureHook();
}

void AVAudioRecorder::pause()
{
    // The frames up to this moment are written before the run ends; the file stays open, so record
    // can resume into it.
    capture();
    m_recording = false;
    m_timer.invalidate();
}

void AVAudioRecorder::stop()
{
    if (m_stopped)
        return;
    // A final capture writes the partial interval since the last tick before the file is finished.
    capture();
    m_recording = false;
    m_stopped = true;
    m_timer.invalidate();
    if (m_file) {
        // A failure to finish is logged, not reported; the file and the input stream are released
        // either way.
        if (auto finished = m_file->finish(); !finished)
            foundation::SystemLog::write(foundation::SystemLog::Level::error, "AVAudioRecorder", finished.error().description());
        m_file.reset();
    }
    m_input.reset();
}

// Frames divided by the rate, so 22050 frames at 44100 Hz give 0.5 s; a rate of 0 gives 0 rather
// than a division by zero.
double AVAudioRecorder::currentTime() const { return m_format.sampleRate ? static_cast<double>(m_frames) / m_format.sampleRate : 0; }

}
