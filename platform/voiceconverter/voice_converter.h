#pragma once

// The small file converter between WAV and AMR-NB (opencore-amr). AMR files are the storage
// format ("#!AMR\n" and 20 ms frames); WAV files are 8000 Hz, mono, signed 16-bit.
//
// Each call answers whether the whole sound converted; the calls on files leave nothing at the
// target on failure. Static and stateless; safe from any thread, each call on its own files.

#include <iosfwd>
#include <string>

class VoiceConverter {
public:
    VoiceConverter() = delete;

    static constexpr int kSampleRate = 8000;

    // "amrToWav:wavSavePath:": fails for a file without the AMR header, with a frame of a
    // reserved type or cut short, without any frame, or with more sound than a WAV file holds.
    static bool amrToWav(std::string const& amrPath, std::string const& wavSavePath);
    // The same between streams, frame by frame: each frame read is decoded and written before
    // the next is read, so no more than one frame's samples are held. The WAV stream must seek
    // (its sizes are written last); on failure what was written stays there.
    static bool amrToWav(std::istream& amr, std::ostream& wav);
    // "wavToAmr:amrSavePath:": 16-bit PCM at 8000 Hz, mono or stereo (mixed down), encoded at
    // 12.2 kbit/s; a last partial frame is padded with silence.
    static bool wavToAmr(std::string const& wavPath, std::string const& amrSavePath);
};
