#pragma once

// The device's microphone: what recorders hear. Its sound comes from a source that tests and
// the host choose (a tone, a media file decoded with FFmpeg, silence); a new device hears
// silence. Each recording opens a stream of its own on the source, in the recording's rate
// and channel count, and reads it as the main loop's clock moves.
//
// Threading: main thread only; a stream belongs to the recorder that opened it.

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace avfoundation {

class AudioInputStream {
public:
    virtual ~AudioInputStream() = default;
    // The next frames, interleaved; fills the whole span.
    virtual void read(std::span<std::int16_t> frames) = 0;
};

class AudioInputSource {
public:
    virtual ~AudioInputSource() = default;
    virtual std::unique_ptr<AudioInputStream> open(int sampleRate, int channels) const = 0;
};

// A sine of that many hertz at about -8.7 dBFS on every channel.
std::shared_ptr<AudioInputSource> toneInput(int frequency);
std::shared_ptr<AudioInputSource> silentInput();
// The file's first audio track, decoded and resampled once per stream; silence after its end.
foundation::ErrorOr<std::shared_ptr<AudioInputSource>> fileInput(std::filesystem::path const& path);

class AudioInputDevice {
public:
    static AudioInputDevice& shared();

    void setSource(std::shared_ptr<AudioInputSource> source);
    std::unique_ptr<AudioInputStream> open(int sampleRate, int channels) const;

    // Test face: back to silence.
    void reset();

private:
    std::shared_ptr<AudioInputSource> m_source;
};

}
