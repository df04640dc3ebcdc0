#pragma once

// The file a recorder writes, growing as sound arrives: WAV (its sizes kept current after each
// write), CAF of linear PCM (samples from kCafPayloadOffset, the data size open until finish)
// or AAC through FFmpeg's encoder (ADTS for ".aac", MPEG-4 for ".m4a" and ".mp4"). Internal to
// the recorder stand-in.
//
// Threading: one thread at a time. What was appended is in the file when append returns.

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace avfoundation {

struct RecordingFormat {
    enum class Container { Wav, Caf, Adts, Mpeg4 };
    Container container { Container::Wav };
    int sampleRate { 8000 };
    int channels { 1 };
    // Encoder quality 0 to 127, for AAC.
    int quality { 0x40 };

    bool isPcm() const { return container == Container::Wav || container == Container::Caf; }
};

class RecordingFile {
public:
    static foundation::ErrorOr<std::unique_ptr<RecordingFile>> create(std::filesystem::path const& path, RecordingFormat const&);
    virtual ~RecordingFile() = default;

    // Interleaved frames.
    virtual foundation::ErrorOr<void> append(std::span<std::int16_t const> frames) = 0;
    // Writes what is left and closes; nothing may be appended after.
    virtual foundation::ErrorOr<void> finish() = 0;
};

}
