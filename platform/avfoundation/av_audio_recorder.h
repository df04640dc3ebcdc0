#pragma once

// A recorder of the device's microphone (AudioInputDevice) into a file, from a settings
// dictionary (av_audio_settings.h): a sample rate and channel count, and optionally a format
// ID, 16-bit little-endian integer PCM, an encoder quality. Without a format ID the file's
// extension chooses: ".wav" and ".caf" linear PCM, ".aac" (ADTS), ".m4a" and ".mp4" AAC.
// Settings it cannot record (another format, bit depth or byte order, floats, a rate outside
// 8000 to 192000 Hz or one the AAC encoder lacks, channels other than 1 or 2, an extension
// that does not fit the format) fail the creation with kAudioFormatUnsupportedDataFormatError.
//
// Sound is captured as the main loop's clock moves, in steps of kCaptureInterval and at
// pause and stop, so a file holds exactly the frames of the time recorded and grows while it
// records; the capture hook, when set, is called after each capture that wrote frames.
// `record` needs the shared session active, in a recording category, with the record
// permission granted or still being asked for; it answers NO otherwise and writes nothing.
//
// Threading: main thread only. Lifetime: a recorder that goes stops first, so its file is whole.

#include "platform/avfoundation/recording_file.h"
#include "platform/dispatch/timer.h"
#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace avfoundation {

class AudioInputStream;

class AVAudioRecorder : public NSObject {
    OBJC_CLASS(AVAudioRecorder, NSObject)
public:
    // Each capture wakes the main loop, and a live MP3's loop after it: fewer and longer ones
    // cost less than many short.
    static constexpr double kCaptureInterval = 0.5;

    static void defineMethods(objc::ClassBuilder<AVAudioRecorder>&);
    // "initWithURL:settings:error:": null with `error` filled when the settings cannot be recorded.
    static Ref<AVAudioRecorder> initWithURL(std::filesystem::path const& path, foundation::Value const& settings, foundation::Error* error);

    AVAudioRecorder() = default;
    ~AVAudioRecorder() override;

    // Creates the file (an empty recording); answers whether it could.
    bool prepareToRecord();
    // Starts or resumes.
    bool record();
    void pause();
    // Closes the file; a stopped recorder does not record again.
    void stop();
    bool isRecording() const { return m_recording; }
    // Seconds recorded.
    double currentTime() const;

    std::filesystem::path const& url() const { return m_path; }
    foundation::Value const& settings() const { return m_settings; }
    RecordingFormat const& format() const { return m_format; }
    std::uint64_t framesRecorded() const { return m_frames; }
    void setCaptureHook(std::function<void()> hook) { m_captureHook = std::move(hook); }

private:
    void capture();

    std::filesystem::path m_path;
    foundation::Value m_settings;
    RecordingFormat m_format;
    std::unique_ptr<RecordingFile> m_file;
    std::unique_ptr<AudioInputStream> m_input;
    // The latest capture's frames; its memory serves the next.
    std::vector<std::int16_t> m_captured;
    std::function<void()> m_captureHook;
    dispatch::Timer m_timer;
    bool m_recording { false };
    bool m_stopped { false };
    // Frames before the current run, and when it started on the loop's clock.
    std::uint64_t m_framesBefore { 0 };
    dispatch::Ticks m_runStart {};
    std::uint64_t m_frames { 0 };
};

}
