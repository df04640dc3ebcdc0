// The picker's grid finishing a pick of nine photos of 12 megapixels (4032 x 3024): done asks
// for the nine at once and scales each to the photo width, 828 x 621 (bench/grid_done.h),
// timed from done to the delivery, beside libvips' vipsthumbnail making 828-wide pictures of
// the same nine files.

#include "bench/bench_folder.h"
#include "bench/grid_done.h"
#include "bench/photo_folder.h"
#include "platform/dispatch/queue.h"
#include "platform/photos/photo_library_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 9;

// The camera roll (photo_folder.h).
BenchFolder const& photosFolder()
{
    static BenchFolder const folder("grid_done_bench");
    static bool const made = [] {
        writePhotoFolder(folder.path / "photos", kPhotos);
        fs::create_directories(folder.path / "previews");
        return true;
    }();
    (void)made;
    return folder;
}

void BM_GridDone(benchmark::State& state)
{
    auto const& folder = photosFolder();
    dispatch::MainLoop loop(std::make_shared<dispatch::RealClock>());
    dispatch::MainLoop::setMain(&loop);
    setUpGridDone();
    photos::PhotoLibraryStore::shared().seed(folder.path / "photos");
    for (auto _ : state) {
        auto const done = finishGridPick(kPhotos, loop);
        if (done.delivered != kPhotos)
            state.SkipWithError("not every photo was delivered");
        state.SetIterationTime(done.seconds);
        state.counters["width"] = done.width;
        state.counters["height"] = done.height;
    }
    dispatch::drainGlobalQueues();
    dispatch::MainLoop::setMain(nullptr);
    state.SetItemsProcessed(state.iterations() * kPhotos);
}

void BM_Vipsthumbnail(benchmark::State& state)
{
    auto const& folder = photosFolder();
    auto const command = "vipsthumbnail '" + (folder.path / "photos").string() + "'/*.jpg --size 828x -o '"
        + (folder.path / "previews").string() + "/%s.v'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
    }
    state.SetItemsProcessed(state.iterations() * kPhotos);
}

}

BENCHMARK(BM_GridDone)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
