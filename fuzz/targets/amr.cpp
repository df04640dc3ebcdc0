// AMR files to WAV: refused, or an 8 kHz mono WAV of whole 20 ms frames that reads back.
#include "fuzz/fuzz_target.h"
#include "platform/audiofile/wav_file.h"
#include "platform/voiceconverter/voice_converter.h"

#include "tests/support/tone_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

// Feeds the input to the converter as an AMR stream. When conversion succeeds, it parses the WAV
// produced and checks its rate, its channel count and that it holds whole frames. The seeds come
// from a short tone written by the test helper and read back as bytes.
VX_FUZZ_TARGET(amr)
{
    std::istringstream amr(std::string(fuzz::textOf(input)));
    std::stringstream wav;
    if (!VoiceConverter::amrToWav(amr, wav))
        return;
    auto text = wav.str();
    auto sound = audiofile::parseWav(fuzz::Input(reinterpret_cast<std::uint8_t const*>(text.data()), text.size()));
    VX_FUZZ_CHECK(sound.hasValue());
    // A failed check does not stop the replay test, so the value is tested again before use.
    if (!sound)
        return;
    VX_FUZZ_CHECK(sound->sampleRate == VoiceConverter::kSampleRate && sound->channels == 1);
    // 160 samples make one 20 ms frame at 8 kHz.
    VX_FUZZ_CHECK(!sound->samples.empty() && sound->samples.size() % 160 == 0);
}

VX_FUZZ_SEEDS(amr)
{
    // The process id keeps parallel runs out of each other's folder, which is removed after
    // reading.
    auto folder = std::filesystem::temp_directory_path() / ("vexa-fuzz-amr-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<fuzz::Bytes> seeds;
    if (testsupport::writeAmrTone(folder / "tone.amr", 0.1)) {
        std::ifstream in(folder / "tone.amr", std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(folder);
    return seeds;
}
