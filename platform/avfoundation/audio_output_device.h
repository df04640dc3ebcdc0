#pragma once

// The device's audio output: a null sink in a fixed format (44100 Hz, two channels, signed
// 16-bit, interleaved). Players mix what they play into it at the main loop's clock time at
// which it sounds; nothing reaches a loudspeaker.
//
// Test face: what was played since the last reset, as samples or as a WAV file. Players render
// lazily (when their timeline changes); flush() has every playing source render up to now.
// Nothing is kept until a reset starts a record: a running app would otherwise keep all it ever
// played, counted from the clock's zero.
//
// Threading: main thread only.

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace avfoundation {

class AudioOutputDevice {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    using Renderer = std::function<void()>;

    static AudioOutputDevice& shared();

    // Adds interleaved frames to what sounds from `seconds` on the clock (`framesLater` frames
    // after it: the pieces of one stretch of sound line up exactly), scaled by `volume`;
    // overlapping sources add up, clipped to the sample range.
    void mix(double seconds, std::span<std::int16_t const> frames, float volume, std::size_t framesLater = 0);

    // A source that renders itself when flushed; `owner` identifies it for removal.
    void addSource(void const* owner, Renderer renderer);
    void removeSource(void const* owner);

    // Test face.
    void flush();
    // Interleaved samples from the clock time of the last reset.
    std::vector<std::int16_t> const& samples() const { return m_samples; }
    std::vector<std::uint8_t> wav() const;
    foundation::ErrorOr<void> writeWav(std::filesystem::path const& path) const;
    // Starts a new, empty record at the main loop's time now.
    void reset();

private:
    struct Source {
        void const* owner;
        Renderer renderer;
    };

    std::vector<std::int16_t> m_samples;
    bool m_recording { false };
    double m_origin { 0 };
    std::vector<Source> m_sources;
};

}
