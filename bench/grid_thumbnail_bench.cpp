// The picker's grid of 100 photos of 12 megapixels (4032 x 3024): every cell's thumbnail asked
// for as the grid asks (bench/picker_grid.h: T = 173.5 pixels, aspect fill, so 231 x 174),
// through the photo library's image requests, beside libvips' vipsthumbnail making the same
// size from the same files.

#include "bench/bench_folder.h"
#include "bench/photo_pixels.h"
#include "bench/picker_grid.h"
#include "platform/dispatch/queue.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/ui_image.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 100;

// The photos, one JPEG at 0.9 under every name (a grid reads each file once; the page cache
// holds them all the same).
BenchFolder const& photosFolder()
{
    static BenchFolder const folder("grid_thumbnail_bench");
    static bool const made = [] {
        int const width = 4032, height = 3024;
        auto const jpeg = uikit::UIImage::imageWithRGBA(width, height, photoPixels(width, height))->jpegData(0.9);
        auto const first = folder.path / "photos" / "IMG_0000.jpg";
        fs::create_directories(first.parent_path());
        auto const& bytes = jpeg->bytes();
        std::ofstream(first, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        for (int i = 1; i < kPhotos; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            fs::create_hard_link(first, first.parent_path() / name);
        }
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
