// A camera still as the camera plugin saves one: a 12-megapixel photo read from its JPEG,
// processImage: at code 4 (1280 x 960) and the JPEG written at the camera's quality, beside
// ImageMagick's convert making the same size and quality from the same file.

#include "bench/bench_folder.h"
#include "bench/photo_pixels.h"
#include "media/capture/camera/register_camera_classes.h"
#include "media/capture/camera/tg_camera.h"
#include "media/capture/gallery/register_gallery_classes.h"
#include "platform/uikit/register_uikit_classes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder is built once, on the first call, and kept for the rest of the process. Both
// benchmarks write their output files into it, and so does photoFile.
fs::path const& workFolder()
{
    static BenchFolder const folder("camera_bench");
    return folder.path;
}

fs::path const& photoFile()
{
    // The lambda runs only on the first call, so encoding the photo and writing it to disk is
    // never part of a timed round. The photo is 4032 x 3024 (12 megapixels) and is saved as a JPEG
    // at 0.9.
    static fs::path const path = [] {
        int const width = 4032, height = 3024;
        auto const jpeg = uikit::UIImage::imageWithRGBA(width, height, photoPixels(width, height))->jpegData(0.9);
        auto const file = workFolder() / "photo.jpg";
        auto const& bytes = jpeg->bytes();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

// The UIKit, gallery and camera classes are registered before the option is made. The option is
// built from a default Value, the same input camera_still passes as `{}`.
Ref<TGCameraOption> cameraOption()
{
    uikit::registerUIKitClasses();
    media::registerGalleryClasses();
    media::registerCameraClasses();
    return TGCameraOption::optionWithJSON(foundation::Value());
}

// Each round reads and decodes the JPEG, encodes the still and writes it to still.jpg, so the time
// covers file to file, as convert's does. A null still ends the run with an error instead of
// timing failures.
void BM_CameraStill(benchmark::State& state)
{
    auto const option = cameraOption();
    auto const out = workFolder() / "still.jpg";
    for (auto _ : state) {
        auto data = TGCamera::encodedStill(uikit::UIImage::imageWithContentsOfFile(photoFile().string()), *option);
        if (!data) {
            state.SkipWithError("no still");
            break;
        }
        std::ofstream(out, std::ios::binary).write(reinterpret_cast<char const*>(data->bytes().data()), std::streamsize(data->length()));
    }
}

// The photo is decoded once, outside the loop, so this row times encodedStill alone. Its gap to
// BM_CameraStill is the decoding and the file write.
void BM_CameraStill_Decoded(benchmark::State& state)
{
    auto const option = cameraOption();
    auto const photo = uikit::UIImage::imageWithContentsOfFile(photoFile().string());
    for (auto _ : state)
        benchmark::DoNotOptimize(TGCamera::encodedStill(photo, *option));
}

void BM_Convert(benchmark::State& state)
{
    // The command is built once, outside the timed loop. Each round still pays for starting a
    // shell and a process. 1280x1280 is a bounding box that keeps the aspect ratio, so 4032 x 3024
    // becomes 1280 x 960.
    auto const command = "/usr/bin/convert '" + photoFile().string() + "' -resize 1280x1280 -quality 90 '"
        + (workFolder() / "convert.jpg").string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
    }
}

}

// Real time is used because convert runs in a child process, and its work would not show in this
// process's CPU time.
BENCHMARK(BM_CameraStill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CameraStill_Decoded)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond)->UseRealTime();
