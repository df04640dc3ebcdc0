// Ten minutes of recorded sound: the live MP3 conversion of 44.1 kHz stereo (a whole recording
// drained at its stop, the loop's longest stretch of work) against `lame -V 4` on the same PCM,
// and WAV to AMR through the converter against a bare opencore-amr encode loop over the same
// samples in memory. The lame row is skipped where the lame program is not installed
// (scripts/bench installs it).

#include "media/capture/record/live_mp3_conversion.h"
#include "platform/audiofile/wav_file.h"
#include "platform/avfoundation/audio_input_device.h"
#include "platform/avfoundation/recording_file.h"
#include "platform/voiceconverter/voice_converter.h"

extern "C" {
#include <opencore-amrnb/interf_enc.h>
}

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSeconds = 600;
constexpr int kMp3Rate = 44100;
constexpr int kMp3Channels = 2;

std::vector<std::int16_t> tone(int rate, int channels)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kSeconds) * rate * channels);
    avfoundation::toneInput(440)->open(rate, channels)->read(samples);
    return samples;
}

// The recordings, made once and removed when the program ends.
struct Recordings {
    fs::path folder;
    fs::path caf;
    fs::path wav44;
    fs::path wav8;
    std::vector<std::int16_t> samples8;

    Recordings()
    {
        char name[] = "/tmp/record_bench.XXXXXX";
        folder = mkdtemp(name);
        caf = folder / "recording.caf";
        wav44 = folder / "recording.wav";
        wav8 = folder / "voice.wav";
        auto const samples44 = tone(kMp3Rate, kMp3Channels);
        auto file = avfoundation::RecordingFile::create(caf, { avfoundation::RecordingFormat::Container::Caf, kMp3Rate, kMp3Channels });
        if (!file || !(*file)->append(samples44) || !(*file)->finish())
            std::abort();
        samples8 = tone(VoiceConverter::kSampleRate, 1);
        if (!audiofile::writeWavFile(wav44, samples44, kMp3Rate, kMp3Channels)
            || !audiofile::writeWavFile(wav8, samples8, VoiceConverter::kSampleRate, 1))
            std::abort();
    }
    ~Recordings()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Recordings const& recordings()
{
    static Recordings made;
    return made;
}

void BM_LiveMp3AtTheStop(benchmark::State& state)
{
    auto const& made = recordings();
    auto const growing = made.folder / "growing.caf";
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(made.caf, growing, fs::copy_options::overwrite_existing);
        LiveMp3Conversion conversion({ growing, made.folder / "live.mp3", kMp3Rate, kMp3Channels });
        conversion.recordingEnded();
        state.ResumeTiming();
        if (conversion.run().failure)
            state.SkipWithError("conversion failed");
    }
}
BENCHMARK(BM_LiveMp3AtTheStop)->Unit(benchmark::kMillisecond);

void BM_LameV4(benchmark::State& state)
{
    if (std::system("lame --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("the lame program is not installed");
        return;
    }
    auto const command = "lame --silent -V 4 " + recordings().wav44.string() + " " + (recordings().folder / "lame.mp3").string();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("lame failed");
    }
}
BENCHMARK(BM_LameV4)->Unit(benchmark::kMillisecond);

void BM_WavToAmr(benchmark::State& state)
{
    auto const amr = recordings().folder / "voice.amr";
    for (auto _ : state) {
        if (!VoiceConverter::wavToAmr(recordings().wav8.string(), amr.string()))
            state.SkipWithError("conversion failed");
    }
}
BENCHMARK(BM_WavToAmr)->Unit(benchmark::kMillisecond);

// Debian's ffmpeg has no AMR-NB encoder, so the anchor is opencore itself.
void BM_BareAmrEncodeLoop(benchmark::State& state)
{
    auto const& samples = recordings().samples8;
    std::array<unsigned char, 64> frame {};
    for (auto _ : state) {
        void* encoder = Encoder_Interface_init(0);
        std::size_t bytes = 0;
        for (std::size_t at = 0; at + 160 <= samples.size(); at += 160)
            bytes += static_cast<std::size_t>(Encoder_Interface_Encode(encoder, MR122, samples.data() + at, frame.data(), 0));
        Encoder_Interface_exit(encoder);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BareAmrEncodeLoop)->Unit(benchmark::kMillisecond);

}
