#pragma once

// One recording of the audio plugin, kept under its recorder id until it is stopped.
// Main thread only; the live MP3 conversion it shares with its loop is thread-safe.

#include "media/capture/record/live_mp3_conversion.h"
#include "media/capture/record/recorder_options.h"
#include "platform/objc/object.h"

#include <filesystem>
#include <memory>
#include <string>

struct TGRecorderEntry {
    RecorderOptions::Format format { RecorderOptions::Format::Wav };
    // The recorder class's instance (QNKavoRecordProtocol), found by name.
    Ref<NSObject> recorder;
    // The record action's callback, answered at the stop or with an error.
    std::string callbackId;
    // The file the page gets.
    std::filesystem::path target;
    // The file the recorder writes: the target, or an intermediate in the temporary folder.
    std::filesystem::path recording;
    std::string recorderId;
    double sampleRate { 0 };
    int channels { 0 };
    // MP3 only.
    std::shared_ptr<LiveMp3Conversion> mp3;

    bool hasIntermediate() const { return recording != target; }
};
