// Ten minutes of sound: AMR to WAV through the converter against `ffmpeg -i in.amr out.wav`,
// and the player stand-in decoding an MP3 to its end (played on the virtual clock) against `ffmpeg -i in.mp3 -f null -`.
// The ffmpeg rows are skipped where the ffmpeg program is not installed.

#include "platform/avfoundation/av_player.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ns_url.h"
#include "platform/voiceconverter/voice_converter.h"
#include "tests/support/tone_files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double kSeconds = 600;

// A temporary folder for the run with the two ten-minute tones, removed when the program ends.
struct Tones {
    fs::path folder;
    fs::path amr;
    fs::path mp3;

    Tones()
    {
        char name[] = "/tmp/audio_bench.XXXXXX";
        folder = mkdtemp(name);
        amr = folder / "tone.amr";
        mp3 = folder / "tone.mp3";
        if (!testsupport::writeAmrTone(amr, kSeconds) || !testsupport::writeEncodedTone(mp3, { .seconds = kSeconds }))
            std::abort();
    }
    ~Tones()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Tones const& tones()
{
    static Tones made;
    return made;
}

bool haveFfmpeg() { return std::system("ffmpeg -version > /dev/null 2>&1") == 0; }

void run(benchmark::State& state, std::string const& command)
{
    if (!haveFfmpeg()) {
        state.SkipWithError("the ffmpeg program is not installed");
        return;
    }
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
    }
}

void BM_AmrToWav(benchmark::State& state)
{
    auto const wav = tones().folder / "converted.wav";
    for (auto _ : state) {
        if (!VoiceConverter::amrToWav(tones().amr.string(), wav.string()))
            state.SkipWithError("conversion failed");
    }
}
BENCHMARK(BM_AmrToWav)->Unit(benchmark::kMillisecond);

void BM_AmrToWavWithFfmpeg(benchmark::State& state)
{
    run(state, "ffmpeg -v quiet -y -i " + tones().amr.string() + " " + (tones().folder / "ffmpeg.wav").string());
}
BENCHMARK(BM_AmrToWavWithFfmpeg)->Unit(benchmark::kMillisecond);

void BM_PlayerDecodesMp3(benchmark::State& state)
{
    auto const url = foundation::NSURL::fileURLWithPath(tones().mp3.string());
    for (auto _ : state) {
        dispatch::MainLoop loop(std::make_shared<dispatch::VirtualClock>());
        dispatch::MainLoop::setMain(&loop);
        {
            auto item = avfoundation::AVPlayerItem::playerItemWithURL(url);
            auto player = avfoundation::AVPlayer::playerWithPlayerItem(item);
            player->play();
            // The loader streams: it decodes only so far ahead of the position, so the clock plays on
            // whenever it sleeps.
            auto const settled = [&] {
                return item->isWaitingForPlayer() || item->isFullyLoaded() || item->status() == avfoundation::AVPlayerItemStatusFailed;
            };
            while (loop.runUntil(settled, 120) && item->isWaitingForPlayer())
                loop.advance(avfoundation::AVPlayerItem::kBufferCapacity);
            if (!item->isFullyLoaded())
                state.SkipWithError("decoding failed");
        }
        dispatch::MainLoop::setMain(nullptr);
    }
}
BENCHMARK(BM_PlayerDecodesMp3)->Unit(benchmark::kMillisecond);

void BM_Mp3WithFfmpeg(benchmark::State& state)
{
    run(state, "ffmpeg -v quiet -i " + tones().mp3.string() + " -f null -");
}
BENCHMARK(BM_Mp3WithFfmpeg)->Unit(benchmark::kMillisecond);

}
