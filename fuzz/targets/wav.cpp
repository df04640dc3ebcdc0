// WAV files: an error or 16-bit PCM whose samples fill whole frames; written again, the sound
// reads back equal.
#include "fuzz/fuzz_target.h"
#include "platform/audiofile/wav_file.h"

#include "tests/support/tone_files.h"

// Any checks that fail earlier still let the run continue, so the channel count is tested again
// before it is used as a divisor.
VX_FUZZ_TARGET(wav)
{
    auto sound = audiofile::parseWav(input);
    if (!sound)
        return;
    VX_FUZZ_CHECK(sound->channels > 0 && sound->sampleRate > 0);
    // Without this return, zero channels would make the modulo below divide by zero.
    if (sound->channels <= 0)
        return;
    VX_FUZZ_CHECK(sound->samples.size() % static_cast<std::size_t>(sound->channels) == 0);
    // Each 16-bit sample takes two bytes of the file, so the sample count can never exceed half
    // the input's size.
    VX_FUZZ_CHECK(sound->samples.size() * 2 <= input.size());
    // The samples are written out with the same rate and channels and then parsed again, so any
    // loss on either side shows up as a mismatch.
    auto again = audiofile::parseWav(audiofile::wavFile(sound->samples, sound->sampleRate, sound->channels));
    VX_FUZZ_CHECK(again.hasValue());
    if (again) {
        VX_FUZZ_CHECK(again->sampleRate == sound->sampleRate && again->channels == sound->channels);
        VX_FUZZ_CHECK(again->samples == sound->samples);
    }
}

VX_FUZZ_SEEDS(wav)
{
    // Both seeds are short tones made by the same writer, so the fuzzer starts from well-formed
    // mono and stereo files.
    testsupport::Tone mono { 0.01, 8000, 1 };
    testsupport::Tone stereo { 0.01, 44100, 2 };
    return { audiofile::wavFile(testsupport::toneSamples(mono), mono.sampleRate, mono.channels),
        audiofile::wavFile(testsupport::toneSamples(stereo), stereo.sampleRate, stereo.channels) };
}
