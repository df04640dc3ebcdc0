#pragma once

// One recording of the audio plugin, kept in the plugin's table under its recorder id from the
// record to the stop, and then under its callback id while its answer is made (an MP3 drains,
// an AMR is converted). What it records is fixed when it starts.
//
// stop() ends it for an answer: the recorder stops, and an MP3's loop drains what was recorded
// and finishes. close() ends it unanswered (its page or its plugin went, its loop failed): a
// running recording stops and an AMR's WAV goes (an MP3's loop deletes its own CAF); a stopped
// one is left to the work making its answer, which tidies its own files.
//
// An MP3's recorder, when it answers setCaptureHook:, tells the loop of each capture; the hook
// holds the conversion weakly.
//
// Main thread only; the live MP3 conversion it shares with its loop is thread-safe.

#include "media/capture/record/live_mp3_conversion.h"
#include "media/capture/record/recorder_options.h"
#include "platform/objc/object.h"

#include <filesystem>
#include <memory>
#include <string>

class TGRecorderEntry : public NSObject {
    OBJC_CLASS(TGRecorderEntry, NSObject)
public:
    TGRecorderEntry(RecorderOptions::Format format, Ref<NSObject> recorder, std::string callbackId, std::filesystem::path target,
        std::filesystem::path recording, double sampleRate, int channels, std::shared_ptr<LiveMp3Conversion> mp3);

    void stop();
    void close();

    RecorderOptions::Format const format;
    // The recorder class's instance (QNKavoRecordProtocol), found by name.
    Ref<NSObject> const recorder;
    // The record action's callback, answered at the stop or with an error.
    std::string const callbackId;
    // The file the page gets.
    std::filesystem::path const target;
    // The file the recorder writes: the target, or an intermediate in the temporary folder.
    std::filesystem::path const recording;
    double const sampleRate;
    int const channels;
    // MP3 only.
    std::shared_ptr<LiveMp3Conversion> const mp3;

private:
    bool m_stopped { false };
};
