// The picker's grid of 100 photos of 12 megapixels (4032 x 3024): every cell's thumbnail asked
// for as the grid asks (bench/picker_grid.h: T = 173.5 pixels, aspect fill, so 231 x 174),
// through the photo library's image requests, beside libvips' vipsthumbnail making the same
// size from the same files.

#include "bench/bench_folder.h"
#include "bench/photo_folder.h"
#include "bench/picker_grid.h"
#include "platform/dispatch/queue.h"
#include "platform/photos/photo_library_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 100;

// The camera roll (photo_folder.h).
BenchFolder const& photosFolder()
{
    static BenchFolder const folder("grid_thumbnail_bench");
    static bool const made = [] {
        writePhotoFolder(folder.path / "photos", kPhotos);
        fs::create_directories(folder.path / "thumbnails");
        return true;
    }();
    (void)made;
    return folder;
}

void BM_GridThumbnails(benchmark::State& state)
{
    auto const& folder = photosFolder();
    dispatch::MainLoop loop(std::make_shared<dispatch::RealClock>());
    dispatch::MainLoop::setMain(&loop);
    setUpPickerGrid();
    auto& library = photos::PhotoLibraryStore::shared();
    library.seed(folder.path / "photos");
    auto const assets = library.assets();
    for (auto _ : state) {
        auto const thumbnails = requestGridThumbnails(assets, loop);
        if (thumbnails.delivered != kPhotos || assets.size() != kPhotos)
            state.SkipWithError("not every thumbnail came");
        state.counters["width"] = thumbnails.width;
        state.counters["height"] = thumbnails.height;
    }
    dispatch::drainGlobalQueues();
    dispatch::MainLoop::setMain(nullptr);
    state.SetItemsProcessed(state.iterations() * kPhotos);
}

void BM_Vipsthumbnail(benchmark::State& state)
{
    auto const& folder = photosFolder();
    auto const command = "vipsthumbnail '" + (folder.path / "photos").string() + "'/*.jpg --size 231x174 -o '"
        + (folder.path / "thumbnails").string() + "/%s.v'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
    }
    state.SetItemsProcessed(state.iterations() * kPhotos);
}

}

BENCHMARK(BM_GridThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
