// Ten seconds of 1080p video (H.264 at 30 frames a second, made by the ffmpeg program for the
// run): the movie player's loader demuxing, decoding and scaling every picture into RGBA, at
// the picture's size and at 640 x 360, and a player item's picture loader taking them unpaced
// at a layer's size (a 390-point-wide layer at 3x: 1170 x 658 pixels), against
// `ffmpeg -i clip.mp4 -f null -`. Every row is skipped where the ffmpeg program is not installed.

#include "bench/bench_folder.h"
#include "bench/player_item_pictures.h"
#include "platform/movieplayer/movie_loader.h"
#include "platform/movieplayer/movie_player_controller.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>

namespace {

struct Clip {
    BenchFolder folder { "video_bench" };
    std::string path { (folder.path / "clip.mp4").string() };
    bool made { false };

    Clip()
    {
        made = std::system("ffmpeg -version > /dev/null 2>&1") == 0
            && std::system(("ffmpeg -v quiet -y -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=10 -c:v libx264 "
                            "-preset veryfast -pix_fmt yuv420p " + path).c_str()) == 0;
    }
};

Clip const& clip()
{
    static Clip made;
    return made;
}

// Decodes the clip to its end, taking each frame as it comes; answers the frames decoded.
long decodeAll(CGSize limit)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool failed = false;
    auto wake = [&](bool end, bool error) {
        std::lock_guard lock(mutex);
        done = done || end;
        failed = failed || error;
        changed.notify_all();
    };
    movieplayer::MovieLoaderSettings settings;
    settings.url = clip().path;
    settings.protocols = movieplayer::MoviePlayerController::kFileProtocols;
    settings.maxPixels = limit;
    movieplayer::MovieLoaderEvents events {
        .opened = [](movieplayer::MovieFacts) { },
        .framesArrived = [&] { wake(false, false); },
        .finished = [&](double) { wake(true, false); },
        .failed = [&](foundation::Error) { wake(true, true); },
    };
    long frames = 0;
    movieplayer::MovieLoader loader(settings, events);
    for (;;) {
        frames += static_cast<long>(loader.takeFramesUpTo(std::numeric_limits<double>::infinity()).size());
        std::unique_lock lock(mutex);
        if (done)
            break;
        changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    frames += static_cast<long>(loader.takeFramesUpTo(std::numeric_limits<double>::infinity()).size());
    return failed ? -1 : frames;
}

void decodes(benchmark::State& state, CGSize limit)
{
    if (!clip().made) {
        state.SkipWithError("the ffmpeg program is not installed");
        return;
    }
    for (auto _ : state) {
        if (decodeAll(limit) != 300)
            state.SkipWithError("decoding failed");
    }
}

void BM_LoaderDecodes1080pToRgba(benchmark::State& state) { decodes(state, {}); }
BENCHMARK(BM_LoaderDecodes1080pToRgba)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoaderDecodes1080pScaledTo360p(benchmark::State& state) { decodes(state, { 640, 360 }); }
BENCHMARK(BM_LoaderDecodes1080pScaledTo360p)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayerItemPicturesUnpaced(benchmark::State& state)
{
    if (!clip().made) {
        state.SkipWithError("the ffmpeg program is not installed");
        return;
    }
    for (auto _ : state) {
        if (playerItemPictures(clip().path, { 1170, 658 }) < 9.9)
            state.SkipWithError("the pictures stopped short of the end");
    }
}
BENCHMARK(BM_PlayerItemPicturesUnpaced)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegDecodes1080p(benchmark::State& state)
{
    if (!clip().made) {
        state.SkipWithError("the ffmpeg program is not installed");
        return;
    }
    std::string const command = "ffmpeg -v quiet -i " + clip().path + " -f null -";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("ffmpeg failed");
    }
}
BENCHMARK(BM_FfmpegDecodes1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}
