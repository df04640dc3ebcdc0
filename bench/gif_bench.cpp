// A GIF preview as the picker makes one: a 300-frame 500 x 500 GIF decoded at the default cap of
// 200 frames, so every second frame is kept (150 of them) and every frame is composited. The
// whole-process row beside ffmpeg is bench/compare's "gif-preview".

#include "media/capture/picker/qnpk_animated_gif.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_image.h"
#include "tests/support/test_gifs.h"

#include <benchmark/benchmark.h>

namespace {

Ref<foundation::NSData> const& gif()
{
    static Ref<foundation::NSData> const data = [] {
        auto const bytes = testpictures::gifOf(testpictures::movingPattern(300, 500, 500));
        return foundation::NSData::create({ bytes.begin(), bytes.end() });
    }();
    return data;
}

void preview(benchmark::State& state)
{
    uikit::registerUIKitClasses();
    media::registerPickerClasses();
    unsigned long kept = 0;
    gif();
    for (auto _ : state) {
        auto const image = media::sdPkAnimatedGIFWithData(gif());
        kept = image && image->images() ? image->images()->count() : 0;
        benchmark::DoNotOptimize(image);
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(gif()->length()));
}

BENCHMARK(preview)->Name("gif_preview_300_frames_500x500")->Unit(benchmark::kMillisecond);

}
