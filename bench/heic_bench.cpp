// A 12-megapixel HEIC photo (4032 x 3024, turned on its side, with a display profile) made into
// a JPEG as the gallery makes an original HEIC one: the image-processing context's JPEG of the
// picture read from the file's bytes, in its own colour space. Beside it the decode alone, for
// the share of each step.

#include "platform/coreimage/ci_context.h"
#include "platform/coreimage/ci_image.h"
#include "platform/coreimage/register_coreimage_classes.h"
#include "platform/image/image_decoder.h"
#include "tests/support/test_heifs.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Colours that change from pixel to pixel, as a photo's do, so the codec has work to do.
Ref<foundation::NSData> const& photo()
{
    static Ref<foundation::NSData> const data = [] {
        testpictures::Picture picture { 4032, 3024, {} };
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                auto* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
                p[0] = static_cast<std::uint8_t>(x / 16 + (x * y) % 7);
                p[1] = static_cast<std::uint8_t>(y / 12 + (x ^ y) % 5);
                p[2] = static_cast<std::uint8_t>((x + y) / 28);
                p[3] = 255;
            }
        }
        auto const heic = testpictures::heicOf(picture, { .quality = 60, .orientation = 6, .iccProfile = testpictures::iccProfileOfSize(548) });
        return foundation::NSData::create(foundation::NSData::Bytes(heic.begin(), heic.end()));
    }();
    return data;
}

void heicToJpeg(benchmark::State& state)
{
    coreimage::registerCoreImageClasses();
    auto const& data = photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(coreimage::CIContext::context()->JPEGRepresentationOfImage(coreimage::CIImage::imageWithData(data)));
}

void heicDecode(benchmark::State& state)
{
    coreimage::registerCoreImageClasses();
    auto const& data = photo();
    for (auto _ : state)
        benchmark::DoNotOptimize(image::decode(data->bytes()));
}

BENCHMARK(heicToJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(heicDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

}
