// The scan capture's step for one camera frame, as it runs on the capture queue: a 1920 x 1080
// BGRA frame turned by 90 degrees, cut to the window a 375 x 667 preview shows at (60, 200,
// 255, 255) (735 x 735 pixels), decoded by the reader and then by the QR detector, on a frame
// holding no code, so both run. A camera gives a frame every 33 ms; the step must fit in one.

#include "media/capture/barcode/register_barcode_classes.h"
#include "media/capture/barcode/tg_barcode_capture.h"
#include "platform/dispatch/clock.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/queue.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Frames wait here; the benchmark hands them to the capture itself.
class NoQueue final : public dispatch::Queue {
public:
    void async(dispatch::Task) override { }
};

// The scan view's place: it hears no result here.
class ScanDelegate : public NSObject {
    OBJC_CLASS(ScanDelegate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<ScanDelegate>& b) { b.method("captureResult:result:", &ScanDelegate::result); }
    void result(Ref<TGBarcodeCapture>, Ref<BarcodeDecodeResult>) { }
};

OBJC_DEFINE_CLASS(ScanDelegate)

// A scene without a code: soft light with blocks of texture, as a desk under a camera.
Ref<avfoundation::CMSampleBuffer> sceneFrame()
{
    int const width = 1920;
    int const height = 1080;
    std::vector<std::uint8_t> bgra(std::size_t(width) * height * 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245 + 12345;
            int const block = ((x / 48) + (y / 48)) % 3 * 30;
            auto const value = std::uint8_t(std::min(255, 90 + x / 24 + block + int(noise >> 28)));
            auto* pixel = bgra.data() + (std::size_t(y) * width + x) * 4;
            pixel[0] = pixel[1] = pixel[2] = value;
            pixel[3] = 255;
        }
    }
    return avfoundation::CMSampleBuffer::create(avfoundation::CVPixelBuffer::withBGRA(width, height, std::move(bgra)),
        avfoundation::kCMTimeZero);
}

void captureFrame(benchmark::State& state)
{
    media::registerBarcodeClasses();
    objc::registerClass<ScanDelegate>();
    dispatch::MainLoop loop { std::make_shared<dispatch::VirtualClock>() };
    dispatch::MainLoop::setMain(&loop);
    {
        auto capture = objc::make<TGBarcodeCapture>(std::make_shared<NoQueue>());
        capture->setRotation(90);
        capture->layer()->setFrame({ { 0, 0 }, { 375, 667 } });
        capture->setScanRect({ { 60, 200 }, { 255, 255 } });
        if (state.range(0) == 0)
            capture->setHints(media::barcode::decodeHintsWithFilters(foundation::Value()));
        auto delegate = objc::make<ScanDelegate>();
        capture->setDelegate(delegate);
        auto const frame = sceneFrame();
        for (auto _ : state) {
            capture->captureOutput(nullptr, frame, nullptr);
            benchmark::DoNotOptimize(capture->lastScannedImage());
        }
        if (capture->lastScannedImage()->pixelWidth() != 735)
            state.SkipWithError("the crop is not the window");
        capture->stop();
        dispatch::drainGlobalQueues();
    }
    dispatch::MainLoop::setMain(nullptr);
}

BENCHMARK(captureFrame)->Name("capture_frame_turn_crop_decode_1920x1080")->ArgName("everyFormat")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}
