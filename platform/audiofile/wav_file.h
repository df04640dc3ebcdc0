#pragma once

// WAV files of signed 16-bit linear PCM: written whole or as their samples come, and read back
// with their format. Pure functions and a writer of one stream; safe from any thread.

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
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

// A WAV file written to a stream as its samples come: the header goes first, its sizes once the
// samples are in (finish). The stream must seek back to its start for that; it is the caller's and
// outlives the writer. The sizes are 32-bit: samples that would pass them are refused, and
// nothing more is written.
class WavWriter {
public:
    WavWriter(std::ostream& out, int sampleRate, int channels);
    WavWriter(WavWriter const&) = delete;
    WavWriter& operator=(WavWriter const&) = delete;

    // False once the samples would pass what the sizes can say or the stream failed.
    bool append(std::span<std::int16_t const> samples);
    // Writes the sizes; false when the stream failed (or append was refused before).
    bool finish();

private:
    std::ostream& m_out;
    std::streampos m_start;
    int m_sampleRate;
    int m_channels;
    std::uint64_t m_dataBytes { 0 };
    bool m_failed { false };
};

// Fails for anything but 16-bit PCM with a format and a data chunk. A last frame the data chunk
// cuts short is left out.
foundation::ErrorOr<PcmSound> readWavFile(std::filesystem::path const& path);
foundation::ErrorOr<PcmSound> parseWav(std::span<std::uint8_t const> bytes);

}
