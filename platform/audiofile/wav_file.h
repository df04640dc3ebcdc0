#pragma once

// WAV files of signed 16-bit linear PCM: written whole, and read back with their format.
// Pure functions; safe from any thread.

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace audiofile {

struct PcmSound {
    int sampleRate { 0 };
    int channels { 0 };
    // Interleaved.
    std::vector<std::int16_t> samples;
};

// The bytes of a RIFF WAV file of interleaved samples.
std::vector<std::uint8_t> wavFile(std::span<std::int16_t const> samples, int sampleRate, int channels);
foundation::ErrorOr<void> writeWavFile(std::filesystem::path const& path, std::span<std::int16_t const> samples, int sampleRate,
    int channels);

// Fails for anything but 16-bit PCM with a format and a data chunk.
foundation::ErrorOr<PcmSound> readWavFile(std::filesystem::path const& path);
foundation::ErrorOr<PcmSound> parseWav(std::span<std::uint8_t const> bytes);

}
