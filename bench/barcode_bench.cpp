// Decoding the scan window's picture (735 x 735) as the camera scan and the file scan do: the
// reader over the default formats (QR Code, EAN-13, EAN-8) with charset detection, then, for
// the picture without a code, the QR detector as the fallback; beside it the library's reader as
// its command-line reader calls it (its default hints: every format). The whole-process row
// beside that reader is bench/compare's "barcode".

#include "bench/barcode_crop.h"
#include "media/capture/barcode/barcode_decoder.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

namespace {

media::barcode::PixelsView viewOf(testpictures::Picture const& picture)
{
    return { picture.pixels.data(), picture.width, picture.height, picture.width * 4 };
}

void decodeWindow(benchmark::State& state)
{
    bool const withCode = state.range(0) != 0;
    auto const window = benchbarcode::scanWindow(withCode);
    media::barcode::BarcodeHints const hints { { 0, 1, 2 } };
    bool found = false;
    for (auto _ : state) {
        auto result = media::barcode::decodeWithPixels(viewOf(window), &hints, true);
        if (!result)
            found = !media::barcode::scQRReaderForPixels(viewOf(window)).empty();
        else
            found = true;
        benchmark::DoNotOptimize(result);
    }
    state.counters["found"] = found ? 1 : 0;
}

void libraryReader(benchmark::State& state)
{
    auto const window = benchbarcode::scanWindow(state.range(0) != 0);
    ZXing::ImageView const view(window.pixels.data(), window.width, window.height, ZXing::ImageFormat::RGBX);
    bool found = false;
    for (auto _ : state) {
        auto const result = ZXing::ReadBarcode(view, ZXing::DecodeHints());
        found = result.isValid();
        benchmark::DoNotOptimize(result);
    }
    state.counters["found"] = found ? 1 : 0;
}

BENCHMARK(decodeWindow)->Name("barcode_decode_735x735")->ArgName("code")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(libraryReader)->Name("barcode_library_reader_735x735")->ArgName("code")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}
