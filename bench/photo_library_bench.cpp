// The photo library seeded from the device's folder: 1000 small JPEGs, each read for its shown
// size (EXIF orientation), and its date (EXIF DateTimeOriginal), beside ImageMagick's identify
// printing the same facts of the same files.

#include "bench/bench_folder.h"
#include "platform/photos/photo_library_store.h"
#include "tests/support/test_pictures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Both benchmarks report iterations times this many items, and BM_SeedLibrary treats any other
// asset count as a failure.
constexpr int kPhotos = 1000;

fs::path const& photosFolder()
{
    // The function-local statics make the folder and its files once per process, on the first
    // call, and share them between both benchmarks.
    static BenchFolder const folder("photo_library_bench");
    static bool const made = [] {
        auto const picture = testpictures::quadrants(160, 120);
        for (int i = 0; i < kPhotos; ++i) {
            char name[32], date[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            // Month 1-12, day 1-28, hour 0-23 and minute 0-59 keep every date in range; for
            // example i = 13 gives 2024:02:14 13:13:00.
            std::snprintf(date, sizeof date, "2024:%02d:%02d %02d:%02d:00", 1 + i % 12, 1 + i % 28, i % 24, i % 60);
            // The 1 + i % 8 argument cycles through 1 to 8, so consecutive files differ in that
            // value as well as in their date.
            std::ofstream(folder.path / name, std::ios::binary) << testpictures::jpegOf(picture, 80, 1 + i % 8, date);
        }
        return true;
    }();
    (void)made;
    return folder.path;
}

void BM_SeedLibrary(benchmark::State& state)
{
    auto const& folder = photosFolder();
    for (auto _ : state) {
        auto lines = photos::PhotoLibraryStore::shared().seed(folder);
        // A non-empty result from seed counts as a failure, as does any asset count other than
        // kPhotos.
        if (!lines.empty() || photos::PhotoLibraryStore::shared().assets().size() != kPhotos)
            state.SkipWithError("not every photo was taken");
    }
    state.SetItemsProcessed(state.iterations() * kPhotos);
}

void BM_Identify(benchmark::State& state)
{
    // The folder path is single-quoted but the glob stays outside the quotes, so the shell expands
    // it to the files.
    auto const command = "/usr/bin/identify -format '%w %h %[EXIF:DateTimeOriginal]\\n' '" + photosFolder().string()
        + "'/*.jpg > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
    }
    state.SetItemsProcessed(state.iterations() * kPhotos);
}

}

BENCHMARK(BM_SeedLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Identify)->Unit(benchmark::kMillisecond)->Iterations(3);
