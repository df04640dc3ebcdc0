#pragma once

// A sound file decoded back with FFmpeg, to check what recorders and encoders wrote: its codec,
// format and samples, and the strength of a frequency in them (Goertzel).

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace testsupport {

struct DecodedSound {
    std::string codec;
    int sampleRate { 0 };
    int channels { 0 };
    // Interleaved, in the file's own rate and channels.
    std::vector<std::int16_t> samples;

    double seconds() const { return channels && sampleRate ? static_cast<double>(samples.size()) / channels / sampleRate : 0; }
};

foundation::ErrorOr<DecodedSound> decodeSound(std::filesystem::path const& path);

// The relative power of `frequency` in the first channel, by the Goertzel filter over the
// whole span: about 1 for a pure tone at that frequency, near 0 for one far from it.
double tonePower(std::span<std::int16_t const> samples, int sampleRate, int channels, double frequency);

// The first channel's samples from `fromSeconds` to `toSeconds`, interleaving kept.
std::span<std::int16_t const> between(DecodedSound const& sound, double fromSeconds, double toSeconds);

}
