#pragma once

// What a page asks of a recording: the options of Recorder_record: read with their defaults,
// and the format table that turns them into a target file's extension, a recording file and
// the recorder's settings.
//
//   format   internal  recording file                          settings
//   WAV      0         the target                              rate and channels only
//   MP3      1         a CAF in the runtime's temporary folder 16-bit little-endian integer PCM
//   AAC      2         the target                              'aac ', encoder quality 96
//   AMR      3         a WAV in the runtime's temporary folder 16-bit PCM, always 8000 Hz mono
//
// The intermediates never sit beside the target, where a page's own file could have their name.
// Pure values; safe from any thread.

#include "platform/foundation/value.h"

#include <string>

struct RecorderOptions {
    enum class Format { Wav = 0, Mp3 = 1, Aac = 2, Amr = 3 };

    // "filename": a script path of a folder or of a file.
    std::string filename { "_doc/" };
    // "samplerate", a string or a number.
    double sampleRate { 8000 };
    // "format", without case; anything else is WAV.
    Format format { Format::Wav };
    // "channels": only the text "stereo" gives 2.
    int channels { 1 };

    // Anything but a dictionary gives every default.
    static RecorderOptions read(foundation::Value const& options);

    // The target's extension: "wav", "mp3", "aac" or "amr".
    std::string extension() const;
    // The extension of the file the platform recorder writes instead of the target, if any.
    std::string intermediateExtension() const;
    // What is recorded: AMR is made from 8000 Hz mono whatever was asked.
    double recordedSampleRate() const;
    int recordedChannels() const;
    foundation::Value settings() const;
};
