// A scan view's whole path for one camera frame with a QR code in its window: the 1920 x 1080
// frame turned by 90 degrees, cut to the window of a 375 x 667 view (its preview zoomed by 5),
// decoded, the window written as the PNG snapshot, the hit handed back on the main queue and
// answered by the view (vibration, sound, delegate). A camera gives a frame every 33 ms.

#include "bench/bench_folder.h"
#include "media/capture/barcode/register_barcode_classes.h"
#include "media/capture/barcode/tg_barcode_scan_view.h"
#include "platform/dispatch/background_work.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "tests/support/test_barcodes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class HitCounter final : public TGBarcodeScanViewDelegate {
public:
    void captureResult(TGBarcodeScanView&, Ref<BarcodeDecodeResult> const& result) override { hits += !result->text().empty(); }
    int hits { 0 };
};

// The sensor's landscape frame of a desk with a QR code that, turned upright, lies in the middle.
Ref<avfoundation::CMSampleBuffer> codeFrame()
{
    int const width = 1920;
    int const height = 1080;
    std::vector<std::uint8_t> bgra(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* pixel = bgra.data() + (std::size_t(y) * width + x) * 4;
            pixel[0] = pixel[1] = pixel[2] = std::uint8_t(120 + (x + y) % 40);
            pixel[3] = 255;
        }
    }
    auto const code = testbarcodes::qrPicture({ { testbarcodes::bytesOf("https://vexa.example/scan"), std::nullopt } }, 3);
    int const left = width / 2 - code.width / 2;
    int const top = height / 2 - code.height / 2;
    for (int row = 0; row < code.height; ++row) {
        for (int column = 0; column < code.width; ++column) {
            auto const* from = code.pixels.data() + (std::size_t(row) * code.width + column) * 4;
            auto* to = bgra.data() + (std::size_t(top + row) * width + left + column) * 4;
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return avfoundation::CMSampleBuffer::create(avfoundation::CVPixelBuffer::withBGRA(width, height, std::move(bgra)), avfoundation::kCMTimeZero);
}

void scanViewFrame(benchmark::State& state)
{
    media::registerBarcodeClasses();
    dispatch::MainLoop loop { std::make_shared<dispatch::VirtualClock>() };
    dispatch::MainLoop::setMain(&loop);
    {
        BenchFolder folder("scan-view-bench");
        auto view = objc::make<TGBarcodeScanView>();
        view->initWithFrame({ { 0, 0 }, { 375, 667 } }, {}, nullptr);
        view->layoutSubviews();
        auto counter = std::make_shared<HitCounter>();
        view->setDelegate(counter);
        auto const capture = view->capture();
        capture->setDelegate(view);
        auto const frame = codeFrame();
        for (auto _ : state) {
            state.PauseTiming();
            capture->setCaptureToFilename((folder.path / "snapshot.png").string());
            view->resumeScan();
            state.ResumeTiming();
            capture->captureOutput(nullptr, frame, nullptr);
            loop.runUntilIdle();
        }
        if (counter->hits != static_cast<int>(state.iterations()))
            state.SkipWithError("not every frame was a hit");
        capture->setDelegate(nullptr);
        dispatch::waitForBackgroundWork();
    }
    dispatch::MainLoop::setMain(nullptr);
}

BENCHMARK(scanViewFrame)->Name("scan_view_frame_turn_crop_decode_snapshot_answer_1920x1080")->Unit(benchmark::kMillisecond);

}
