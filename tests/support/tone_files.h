#pragma once

// Test tones made on the spot, in the formats players read: WAV (written directly), MP3 (LAME
// through FFmpeg), AAC (FFmpeg's encoder, in ADTS) and AMR (opencore, from an 8 kHz WAV). A tone
// is a sine whose frequency may step each second, so that what was played can be told apart by
// position (dominantFrequency).

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace testsupport {

struct Tone {
    double seconds { 1 };
    int sampleRate { 44100 };
    int channels { 1 };
    // Hertz during the second it is asked about (0, 1, ...).
    std::function<double(int second)> frequency = [](int) { return 440.0; };
};

// A tone that steps by 100 Hz each second from 300 Hz: second k sounds at 300 + 100 k.
Tone steppedTone(double seconds, int sampleRate = 44100);
inline double steppedFrequency(int second) { return 300.0 + 100.0 * second; }

std::vector<std::int16_t> toneSamples(Tone const& tone);
foundation::ErrorOr<void> writeWavTone(std::filesystem::path const& path, Tone const& tone);
// The container follows the extension: ".mp3" or ".aac".
foundation::ErrorOr<void> writeEncodedTone(std::filesystem::path const& path, Tone const& tone);
// Through an 8 kHz mono WAV beside it.
foundation::ErrorOr<void> writeAmrTone(std::filesystem::path const& path, double seconds);

// The frequency of interleaved samples from zero crossings of the first channel.
double dominantFrequency(std::span<std::int16_t const> samples, int sampleRate, int channels);

}
