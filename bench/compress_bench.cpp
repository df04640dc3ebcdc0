// Photo compression as the gallery does it: dataWithOriginalImage:quality: at 0.5 on a
// 12-megapixel photo (4032 x 3024 to 1440 x 1080), on the decoded image and from the JPEG file,
// against ImageMagick's convert and libvips' vipsthumbnail making the same size and quality
// from the same file.

#include "bench/bench_folder.h"
#include "bench/photo_pixels.h"
#include "media/capture/common/qn_luban_compress.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// This folder is separate from camera_bench's. It is made once per process on the first call.
fs::path const& workFolder()
{
    static BenchFolder const folder("compress_bench");
    return folder.path;
}

// A photo saved as a JPEG at 0.9.
fs::path const& photoFile()
{
    // The 4032 x 3024 photo is made and written only on the first call; every later call returns
    // the same path.
    static fs::path const path = [] {
        int const width = 4032, height = 3024;
        auto const jpeg = uikit::UIImage::imageWithRGBA(width, height, photoPixels(width, height))->jpegData(0.9);
        auto const file = workFolder() / "photo.jpg";
        auto const bytes = jpeg->bytes();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

// The caller passes the compressor's result straight in. A null result is reported as an error.
// DoNotOptimize keeps the compiler from dropping a call whose result is otherwise unused.
void compressed(benchmark::State& state, Ref<foundation::NSData> const& data)
{
    if (!data)
        state.SkipWithError("compressing failed");
    benchmark::DoNotOptimize(data);
}

void BM_DataWithOriginalImage(benchmark::State& state)
{
    // The photo is decoded once, before the loop, so this row times only dataWithOriginalImage at
    // 0.5.
    auto const image = uikit::UIImage::imageWithContentsOfFile(photoFile().string());
    for (auto _ : state)
        compressed(state, QN_LubanCompress::dataWithOriginalImage(image, 0.5));
}

void BM_DataWithOriginalImage_FromFile(benchmark::State& state)
{
    // Here the JPEG is read and decoded in every round, so the row starts from the same file the
    // command-line tools read.
    for (auto _ : state)
        compressed(state, QN_LubanCompress::dataWithOriginalImage(uikit::UIImage::imageWithContentsOfFile(photoFile().string()), 0.5));
}

// Both tool rows use this. Any non-zero exit status is reported as an error that names the
// command.
void shell(benchmark::State& state, std::string const& command)
{
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
    }
}

void BM_Convert(benchmark::State& state)
{
    // 1440x1080 matches 4032 x 3024 exactly: both are 4:3, and 3024 x 1440 / 4032 = 1080. Quality
    // 50 is 0.5 on the tool's 0 to 100 scale.
    shell(state, "/usr/bin/convert '" + photoFile().string() + "' -resize 1440x1080 -quality 50 '"
        + (workFolder() / "convert.jpg").string() + "'");
}

void BM_Vipsthumbnail(benchmark::State& state)
{
    // The [Q=50] suffix on the output name is vips' save option for the JPEG quality. It sits
    // inside the quotes so the shell passes it along with the path.
    shell(state, "vipsthumbnail '" + photoFile().string() + "' --size 1440x1080 -o '"
        + (workFolder() / "vips.jpg").string() + "[Q=50]'");
}

}

BENCHMARK(BM_DataWithOriginalImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataWithOriginalImage_FromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kMillisecond);
