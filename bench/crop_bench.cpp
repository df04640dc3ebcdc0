// A confirmed crop of a 12-megapixel photo turned once: turn, 3:2 frame, 300 x 200, JPEG at 0.8.

#include "bench/confirmed_crop.h"
#include "bench/photo_pixels.h"

#include <benchmark/benchmark.h>

namespace {

void confirmedCrop(benchmark::State& state)
{
    auto const photo = uikit::UIImage::imageWithRGBA(4000, 3000, photoPixels(4000, 3000));
    for (auto _ : state)
        benchmark::DoNotOptimize(confirmedCropJPEG(photo));
}

BENCHMARK(confirmedCrop)->Unit(benchmark::kMillisecond);

}
