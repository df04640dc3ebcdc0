/*
 * Converts between AMR-NB files and 8000 Hz mono 16-bit WAV with the opencore-amr codec, whose six
 * functions are bound through the late-bound library macros. Decoding streams: the AMR header is
 * checked, then each frame's first byte selects its length from kFrameBytes, the rest of the frame
 * is read and decoded to 160 samples, and those samples are appended to the WAV writer. Encoding
 * reads the whole WAV file, mixes stereo down, encodes 160-sample blocks at MR122 into one byte
 * buffer and writes it at once. On failure, the file-path forms remove whatever was left at the
 * target through failed().
 */
#include "platform/voiceconverter/voice_converter.h"

#include "platform/audiofile/wav_file.h"
#include "platform/foundation/late_bound_library.h"

extern "C" {
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

// Bound at the first conversion, so a run that converts nothing never maps the codec.
#define VX_AMR_FUNCTIONS(X) \
    X(Decoder_Interface_Decode) \
    X(Decoder_Interface_exit) \
    X(Decoder_Interface_init) \
    X(Encoder_Interface_Encode) \
    X(Encoder_Interface_exit) \
    X(Encoder_Interface_init)

namespace amrlib {
// Gives amrlib one entry per listed codec function, so the code below calls
// amrlib::Decoder_Interface_init and the others as if they were the plain C functions.
VX_LATE_BOUND_DECLARE(VX_AMR_FUNCTIONS)
VX_LATE_BOUND_DEFINE(VX_AMR_FUNCTIONS, "opencore-amr", "libopencore-amrnb.so.0")
}

namespace {

constexpr std::string_view kAmrHeader = "#!AMR\n";
// One AMR-NB frame covers 160 samples, 20 ms at 8000 Hz. The decode buffer and each encode block
// have this size.
constexpr std::size_t kFrameSamples = 160;
// Bytes of a frame by its type, header byte included; 0 for reserved types.
constexpr std::array<std::size_t, 16> kFrameBytes { 13, 14, 16, 18, 20, 21, 27, 32, 6, 0, 0, 0, 0, 0, 0, 1 };

// Deleters for unique_ptr, so codec state is released by the matching exit call on every return
// path, including the early returns inside the frame loops.
struct DecoderCloser {
    void operator()(void* state) const { amrlib::Decoder_Interface_exit(state); }
};
struct EncoderCloser {
    void operator()(void* state) const { amrlib::Encoder_Interface_exit(state); }
};

// The stream is closed before it is tested, so an error while flushing at close also counts as a
// failure.
bool writeAll(std::string const& path, std::vector<std::uint8_t> const& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// Ignores a removal error, for example when nothing was created, and answers false so callers can
// write return failed(path).
bool failed(std::string const& target)
{
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    return false;
}

}

// The output is opened only after the input opened, so a missing AMR file leaves nothing at the
// target. Closing before the check catches a failed final flush.
bool VoiceConverter::amrToWav(std::string const& amrPath, std::string const& wavSavePath)
{
    std::ifstream amr(amrPath, std::ios::binary);
    if (!amr)
        return false;
    std::ofstream wav(wavSavePath, std::ios::binary | std::ios::trunc);
    bool const converted = amrToWav(amr, wav);
    wav.close();
    if (!converted || !wav)
        return failed(wavSavePath);
    return true;
}

bool VoiceConverter::amrToWav(std::istream& amr, std::ostream& wav)
{
    // Reads exactly six bytes. A short read or any mismatch with the header fails before a decoder
    // is created.
    std::array<char, kAmrHeader.size()> header {};
    if (!amr.read(header.data(), header.size()) || !std::equal(kAmrHeader.begin(), kAmrHeader.end(), header.begin()))
        return false;
    std::unique_ptr<void, DecoderCloser> decoder(amrlib::Decoder_Interface_init());
    if (!decoder)
        return false;
    audiofile::WavWriter writer(wav, kSampleRate, 1);
    std::array<std::uint8_t, 32> frame {};
    std::array<std::int16_t, kFrameSamples> samples {};
    bool any = false;
    // Bits 3 to 6 of the header byte pick the frame type, which indexes kFrameBytes. For example,
    // header 0x3C gives (0x3C >> 3) & 0x0F = 7, so kFrameBytes[7] = 32 and 31 more bytes are read
    // into the frame.
    for (int type; (type = amr.get()) != std::char_traits<char>::eof();) {
        frame[0] = static_cast<std::uint8_t>(type);
        std::size_t const bytes = kFrameBytes[(frame[0] >> 3) & 0x0F];
        // A reserved type (size 0) or a frame cut short fails the whole conversion. The 32-byte
        // frame buffer matches the largest size in the table.
        if (bytes == 0 || !amr.read(reinterpret_cast<char*>(frame.data() + 1), static_cast<std::streamsize>(bytes - 1)))
            return false;
        amrlib::Decoder_Interface_Decode(decoder.get(), frame.data(), samples.data(), 0);
        if (!writer.append(samples))
            return false;
        any = true;
    }
    // A stream holding only the header leaves any false and fails. finish runs only after at least
    // one frame was appended.
    return any && writer.finish();
}

bool VoiceConverter::wavToAmr(std::string const& wavPath, std::string const& amrSavePath)
{
    // Only 8000 Hz sound with one or two channels is accepted. Other rates are refused, not
    // resampled.
    auto sound = audiofile::readWavFile(wavPath);
    if (!sound || sound->sampleRate != kSampleRate || sound->channels > 2)
        return false;
    std::vector<std::int16_t> mono;
    if (sound->channels == 2) {
        mono.reserve(sound->samples.size() / 2);
        // Interleaved left and right samples are averaged in pairs, and the sum is taken in int.
        // For example, 1000 and -3000 give -1000, and 32767 and 32767 give 32767 without wrapping.
        // The i + 1 bound drops a trailing odd sample.
        for (std::size_t i = 0; i + 1 < sound->samples.size(); i += 2)
            mono.push_back(static_cast<std::int16_t>((sound->samples[i] + sound->samples[i + 1]) / 2));
    } else {
        mono = std::move(sound->samples);
    }
    std::unique_ptr<void, EncoderCloser> encoder(amrlib::Encoder_Interface_init(0));
    if (!encoder)
        return false;
    std::vector<std::uint8_t> amr(kAmrHeader.begin(), kAmrHeader.end());
    // Reserves one frame per started block plus one, after the header. For example, 1000 samples
    // give 1000 / 160 + 1 = 7 frames of kFrameBytes[MR122] bytes.
    amr.reserve(kAmrHeader.size() + (mono.size() / kFrameSamples + 1) * kFrameBytes[MR122]);
    std::array<std::int16_t, kFrameSamples> frame {};
    std::array<std::uint8_t, 64> encoded {};
    // Each pass clears the block, then copies up to 160 samples, so a last partial block is padded
    // with zeros. For example, 400 samples give blocks of 160, 160, and 80 samples followed by 80
    // zeros.
    for (std::size_t at = 0; at < mono.size(); at += kFrameSamples) {
        frame.fill(0);
        std::copy_n(mono.begin() + static_cast<std::ptrdiff_t>(at), std::min(kFrameSamples, mono.size() - at), frame.begin());
        int const bytes = amrlib::Encoder_Interface_Encode(encoder.get(), MR122, frame.data(), encoded.data(), 0);
        // A non-positive count aborts before anything is written, so failed() is not needed here.
        if (bytes <= 0)
            return false;
        amr.insert(amr.end(), encoded.begin(), encoded.begin() + bytes);
    }
    // The file is written only after every block has encoded, in one write. A failed write removes
    // the partial target.
    if (!writeAll(amrSavePath, amr))
        return failed(amrSavePath);
    return true;
}
