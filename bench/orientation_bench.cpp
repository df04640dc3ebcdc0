// The quarter turn of a 1920 x 1080 frame (RGBA), per call: the scan pipeline turns every
// camera frame upright before it decodes it; and the same frame's three other ways of lying
// that swap its axes or not, for comparison.

#include "platform/image/tgz_bitmap.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

TGZBitmap const& frame()
{
    static TGZBitmap const bitmap = [] {
        TGZBitmap made { 1920, 1080, 4, {} };
        TGZAllocatePixels(made);
        for (std::size_t i = 0; i < made.pixels.size(); ++i)
            made.pixels[i] = static_cast<std::uint8_t>(i * 7 + (i >> 12));
        return made;
    }();
    return bitmap;
}

void turn(benchmark::State& state, TGZTransform transform)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TGZTransformed(frame(), transform));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(frame().pixels.size()));
}

BENCHMARK_CAPTURE(turn, quarter_turn_1920x1080, TGZTransform::rotate90)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(turn, half_turn_1920x1080, TGZTransform::rotate180)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(turn, mirrored_quarter_turn_1920x1080, TGZTransform::transverse)->Unit(benchmark::kMillisecond);

}
