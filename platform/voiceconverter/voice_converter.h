#pragma once

// The small file converter between WAV and AMR-NB (opencore-amr). AMR files are the storage
// format ("#!AMR\n" and 20 ms frames); WAV files are 8000 Hz, mono, signed 16-bit.
//
// Each call answers whether the whole file converted; on failure nothing is left at the target.
// Static and stateless; safe from any thread, each call on its own files.

#include <string>

class VoiceConverter {
public:
    VoiceConverter() = delete;

    static constexpr int kSampleRate = 8000;

    // "amrToWav:wavSavePath:": fails for a file without the AMR header, with a frame of a
    // reserved type or cut short, or without any frame.
    static bool amrToWav(std::string const& amrPath, std::string const& wavSavePath);
    // "wavToAmr:amrSavePath:": 16-bit PCM at 8000 Hz, mono or stereo (mixed down), encoded at
    // 12.2 kbit/s; a last partial frame is padded with silence.
    static bool wavToAmr(std::string const& wavPath, std::string const& amrSavePath);
};
