/*
 * Checks barcode scanning from camera frame to delegate: first the pure mapping of a preview-layer
 * window to a pixel rectangle of the turned frame, and a window cut before turning against one cut
 * after turning, then a full TGBarcodeCapture fed from a PNG scene in a scratch camera folder.
 * Each fixture test calls see() to write the scene and build the capture, sets a delegate or a
 * debug layer to start it, waits for the queued session start, and then steps frames. frame()
 * advances the loop one frame interval, runs the held processing queue and then the main loop, so
 * a frame's result reaches the listener only after all three. Results and ready calls are read off
 * the ScanListener, and the crop and the running state off the capture, so the order of set-up,
 * start, wait and frame matters.
 */
#include "media/capture/barcode/image_rotation.h"
#include "media/capture/barcode/scan_crop.h"
#include "media/capture/barcode/scan_frame.h"
#include "platform/uikit/cg_image.h"
#include "media/capture/barcode/tg_barcode_capture.h"
#include "media/register_media_classes.h"
#include "platform/dispatch/background_work.h"
#include "platform/device/device_media.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/ui_window.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/held_background_work.h"
#include "tests/support/held_queue.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_barcodes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace avfoundation;
using media::barcode::PixelRect;
using media::barcode::scanCropRectangle;

// Each row maps a window in a preview layer onto a 1080 x 1920 frame; in the phone rows the
// expected values match about 2.88 pixels per point, so (60, 200, 255, 255) gives 60 × 2.88 ≈ 173,
// 200 × 2.88 = 576 and 255 × 2.88 ≈ 735.
TEST(ScanCrop, TheWindowInTheTurnedFrame)
{
    struct Case {
        char const* label;
        CGRect window;
        CGSize layer;
        std::optional<PixelRect> crop;
    };
    // Clipped rows keep only the part inside the frame: 300 × 2.88 = 864 leaves 1080 − 864 = 216
    // columns and 600 × 2.88 = 1728 leaves 192 rows, while (−10, −10, 50, 50) at one pixel per
    // point keeps 40 x 40 from the origin; an empty or infinite window gives the whole frame, and
    // a window wholly outside or a 0 x 0 layer gives nullopt.
    Case const cases[] = {
        { "a phone's layer over a turned frame", { { 60, 200 }, { 255, 255 } }, { 375, 667 }, PixelRect { 173, 576, 735, 735 } },
        { "a layer the frame's size", { { 10, 20 }, { 30, 40 } }, { 1080, 1920 }, PixelRect { 10, 20, 30, 40 } },
        { "no window: the whole frame", {}, { 375, 667 }, PixelRect { 0, 0, 1080, 1920 } },
        { "partly past the right and bottom", { { 300, 600 }, { 200, 200 } }, { 375, 667 }, PixelRect { 864, 1728, 216, 192 } },
        { "partly before the left and top", { { -10, -10 }, { 50, 50 } }, { 1080, 1920 }, PixelRect { 0, 0, 40, 40 } },
        { "wholly right of the frame", { { 400, 0 }, { 50, 50 } }, { 375, 667 }, std::nullopt },
        { "wholly above the frame", { { 0, -300 }, { 50, 50 } }, { 375, 667 }, std::nullopt },
        { "a layer never laid out", { { 60, 200 }, { 255, 255 } }, { 0, 0 }, std::nullopt },
        { "a window of endless size", { { 0, 0 }, { INFINITY, INFINITY } }, { 375, 667 }, PixelRect { 0, 0, 1080, 1920 } },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.label);
        auto const crop = scanCropRectangle(row.window, 1080, 1920, row.layer);
        // Presence is asserted first, so the fields are only compared when both sides have a crop.
        ASSERT_EQ(crop.has_value(), row.crop.has_value());
        if (crop) {
            EXPECT_EQ(crop->x, row.crop->x);
            EXPECT_EQ(crop->y, row.crop->y);
            EXPECT_EQ(crop->width, row.crop->width);
            EXPECT_EQ(crop->height, row.crop->height);
        }
    }
}

// Checks that scanWindowPicture, which works on the untouched frame and the angle, gives exactly
// the pixels of turning the whole frame with createRotatedImage and then cutting
// scanCropRectangle's rectangle from it.
TEST(ScanFrame, TheWindowCutBeforeAQuarterTurnIsTheWindowOfTheTurnedFrame)
{
    std::vector<std::uint8_t> bgra(64 * 36 * 4);
    for (std::size_t n = 0; n < bgra.size(); ++n)
        bgra[n] = std::uint8_t(n % 4 == 3 ? 255 : n * 37 + n / 97);
    auto const frame = avfoundation::CVPixelBuffer::withBGRA(64, 36, std::move(bgra));
    CGRect const windows[] = { { { 3, 5 }, { 10, 20 } }, { { 20, 40 }, { 30, 30 } }, {} };
    // Angles past one turn, a negative one and 45 degrees are tried too; each only has to agree
    // with createRotatedImage at the same angle.
    for (double rotation : { 0.0, 90.0, 180.0, 270.0, -90.0, 450.0, 45.0 }) {
        auto const turned = media::barcode::createRotatedImage(uikit::CGImage::imageWithBitmap(frame->rgbaBitmap()).get(), float(rotation));
        for (auto const& window : windows) {
            SCOPED_TRACE(std::to_string(rotation) + " degrees, window at " + std::to_string(window.origin.x));
            // A layer half the turned frame's size gives two pixels per point; at 0 degrees it is
            // 32 x 18, so the window at (20, 40) lies below it and both sides must give nothing.
            CGSize const layer { turned->width() / 2.0, turned->height() / 2.0 };
            auto const picture = media::barcode::scanWindowPicture(*frame, rotation, window, layer);
            auto const crop = scanCropRectangle(window, turned->width(), turned->height(), layer);
            // Both paths must agree on whether any of the window lies in the frame before pixels
            // are compared.
            ASSERT_EQ(bool(picture), bool(crop));
            if (!crop)
                continue;
            // TGZCropped cuts the expected pixels out of the turned bitmap, the reference the
            // cut-first picture must match byte for byte.
            auto const wanted = TGZCropped(turned->bitmap(), crop->x, crop->y, crop->width, crop->height);
            EXPECT_EQ(picture->width(), wanted.width);
            EXPECT_EQ(picture->height(), wanted.height);
            EXPECT_TRUE(picture->bitmap().pixels == wanted.pixels);
        }
    }
}

// The capture's delegate, keeping what it hears.
class ScanListener : public NSObject {
    OBJC_CLASS(ScanListener, NSObject)
public:
    // Binds the two selectors the capture sends its delegate to the C++ methods below, so results
    // and ready calls land in the fields.
    static void defineMethods(objc::ClassBuilder<ScanListener>& b)
    {
        b.method("captureResult:result:", &ScanListener::result);
        b.method("captureCameraIsReady:", &ScanListener::ready);
    }
    void result(Ref<TGBarcodeCapture>, Ref<BarcodeDecodeResult> found) { results.push_back(found); }
    void ready(Ref<TGBarcodeCapture>) { ++readyCalls; }

    std::vector<Ref<BarcodeDecodeResult>> results;
    int readyCalls { 0 };
};

OBJC_DEFINE_CLASS(ScanListener)

// What the camera sees: a grey upright scene of the phone's frame size, with a QR code of the
// text where the window (60, 200, 255, 255) of a 375 x 667 preview lies, or none.
testpictures::Picture scene(std::string const& text)
{
    // Every byte of every pixel starts at 160, the even grey the luminance debug test reads back.
    testpictures::Picture picture { 1080, 1920, std::vector<std::uint8_t>(1080 * 1920 * 4, 160) };
    if (text.empty())
        return picture;
    // Empty text returns the plain grey scene above, used where frames must find no code.
    auto const code = testbarcodes::qrPicture({ { testbarcodes::bytesOf(text), std::nullopt } }, 16);
    // The code is centred where the scan window falls: the window's centre (187.5, 327.5) in
    // points times about 2.88 gives (540, 943) in pixels.
    int const left = 540 - code.width / 2;
    int const top = 943 - code.height / 2;
    // Rows are copied one at a time because the scene's row stride is 1080 × 4 bytes while the
    // code's is its own width × 4.
    for (int row = 0; row < code.height; ++row)
        std::copy_n(code.pixels.data() + row * code.width * 4, code.width * 4, picture.pixels.data() + ((top + row) * 1080 + left) * 4);
    return picture;
}

class BarcodeCapture : public testsupport::FreshProcessFixture {
protected:
    BarcodeCapture()
    {
        // Classes are registered before any object of them is made by the tests below.
        media::registerMediaClasses();
        objc::registerClass<ScanListener>();
        // Camera permission is granted so the session gets an input; WithoutTheCameraNothingComes
        // sets it to denied before calling see().
        foundation::DevicePermissions::shared().set(foundation::kCameraPermission, foundation::PermissionStatus::authorized);
        auto media = foundation::DeviceMedia::current();
        // The device's camera folder becomes the scratch folder, where see() writes the scene.png
        // the camera shows.
        media.cameraFolder = camera.path();
        foundation::DeviceMedia::set(media);
        listener = objc::make<ScanListener>();
    }

    // The camera sees the scene; the capture is set up as a scan view sets it.
    void see(std::string const& text)
    {
        std::ofstream(camera.path() / "scene.png", std::ios::binary) << testpictures::pngOf(scene(text));
        // A fresh capture on each call, bound to the held queue, so frame processing runs only
        // when a test runs that queue.
        capture = objc::make<TGBarcodeCapture>(queue);
        capture->setCamera(capture->back());
        // Rotation 90, a 375 x 667 layer and the window (60, 200, 255, 255) are the set-up that
        // scene() centres its code for.
        capture->setRotation(90);
        capture->layer()->setFrame({ { 0, 0 }, { 375, 667 } });
        capture->setScanRect({ { 60, 200 }, { 255, 255 } });
    }

    // Waits for the queued session start.
    void sessionStarted()
    {
        dispatch::waitForBackgroundWork();
        EXPECT_TRUE(capture->session()->isRunning());
    }

    // One camera frame, processed, and what it posts to the main thread delivered.
    void frame()
    {
        // Advancing one frame interval lets the running session hand one frame to the capture's
        // output.
        loop.advance(AVCaptureSession::kFrameInterval);
        // Runs the processing the frame queued; without it the frame stays waiting and later
        // frames are dropped.
        queue->run();
        loop.runUntilIdle();
    }

    testsupport::ScratchFolder camera;
    std::shared_ptr<testsupport::HeldQueue> queue { std::make_shared<testsupport::HeldQueue>() };
    Ref<ScanListener> listener;
    Ref<TGBarcodeCapture> capture;
};

// A hit stops the capture, so later frames give nothing until start(); ready comes once for the
// capture even across a restart.
TEST_F(BarcodeCapture, TheCodeInTheSceneIsFoundOncePerStart)
{
    see("abc");
    capture->setDelegate(listener);
    EXPECT_TRUE(capture->running()) << "a delegate starts it";
    sessionStarted();
    frame();
    ASSERT_EQ(listener->results.size(), 1u);
    EXPECT_EQ(listener->results[0]->text(), "abc");
    EXPECT_EQ(listener->results[0]->scanBarcodeFormat(), media::barcode::kQRCodeFormat);
    EXPECT_EQ(listener->readyCalls, 1);
    EXPECT_FALSE(capture->running()) << "a hit stops it";
    EXPECT_FALSE(capture->session()->isRunning());
    ASSERT_TRUE(capture->lastScannedImage());
    // The scanned image is the window's 735 x 735 pixel crop, not the whole 1080 x 1920 frame.
    EXPECT_EQ(capture->lastScannedImage()->pixelWidth(), 735) << "the window's pixels";
    EXPECT_EQ(capture->lastScannedImage()->pixelHeight(), 735);

    for (int n = 0; n < 5; ++n)
        frame();
    EXPECT_EQ(listener->results.size(), 1u) << "no second result without a new start";

    // start() alone restarts the stopped capture; the delegate set earlier is kept.
    capture->start();
    sessionStarted();
    frame();
    EXPECT_EQ(listener->results.size(), 2u);
    EXPECT_EQ(listener->readyCalls, 1) << "ready is said once";
}

TEST_F(BarcodeCapture, TheWindowDecidesWhatIsDecoded)
{
    struct Case {
        char const* label;
        CGRect window;
        int width;
        int height;
        bool found;
    };
    // The partly outside window gives 1080 − 173 by 1920 − 576 after clipping at the right and
    // bottom, the window beside the code a grey 173 x 173 square (60 × 2.88 ≈ 173), and a window
    // starting at x 500, past the 375-point layer, no scanned image at all.
    Case const cases[] = {
        { "no window: the whole frame", {}, 1080, 1920, true },
        { "partly outside, the code inside", { { 60, 200 }, { 400, 600 } }, 1080 - 173, 1920 - 576, true },
        { "beside the code", { { 0, 0 }, { 60, 60 } }, 173, 173, false },
        { "wholly outside: the frame is skipped", { { 500, 0 }, { 50, 50 } }, 0, 0, false },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.label);
        // Each row builds its own capture; setScanRect then replaces the window see() set.
        see("abc");
        capture->setScanRect(row.window);
        capture->setDelegate(listener);
        sessionStarted();
        frame();
        auto const scanned = capture->lastScannedImage();
        EXPECT_EQ(scanned ? scanned->pixelWidth() : 0, row.width);
        EXPECT_EQ(scanned ? scanned->pixelHeight() : 0, row.height);
        EXPECT_EQ(listener->results.size(), row.found ? 1u : 0u);
        EXPECT_EQ(capture->running(), !row.found) << "capture goes on without a hit";
        listener->results.clear();
        // Dropping the delegate and the capture ends this row's capture before the next row builds
        // another.
        capture->setDelegate(nullptr);
        capture = nullptr;
    }
}

TEST_F(BarcodeCapture, ASnapshotIsWrittenOnceAsPNG)
{
    testsupport::ScratchFolder snapshots;
    auto const path = snapshots.path() / "scan.png";
    see("abc");
    // The file name is set before the delegate starts the capture, so the first hit writes it.
    capture->setCaptureToFilename(path.string());
    capture->setDelegate(listener);
    sessionStarted();
    frame();
    ASSERT_EQ(listener->results.size(), 1u);
    std::ifstream file(path, std::ios::binary);
    std::string const bytes { std::istreambuf_iterator<char>(file), {} };
    auto const written = testpictures::decodePicture(bytes);
    ASSERT_TRUE(written) << "a picture";
    // Bytes 1 to 3 of a PNG file's signature are the letters PNG, so this tells the format apart
    // from other picture files decodePicture might read.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(written->width, 735);
    EXPECT_EQ(written->height, 735);

    // The file is removed first so a second write after the restart would show.
    std::filesystem::remove(path);
    capture->start();
    sessionStarted();
    frame();
    EXPECT_EQ(listener->results.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(path)) << "one snapshot per request";
}

TEST_F(BarcodeCapture, OrderEventsAndDelegatesStartAndStopIt)
{
    see("abc");
    capture->setDelegate(listener);
    sessionStarted();
    frame();
    ASSERT_FALSE(capture->running());

    auto window = objc::make<uikit::UIWindow>(CGRect { { 0, 0 }, { 375, 667 } });
    window->makeKeyAndVisible();
    // Adding the capture's layer to a visible window's layer is an order-in, which restarts the
    // capture stopped by the hit.
    window->layer()->addSublayer(capture->layer());
    EXPECT_TRUE(capture->onScreen());
    EXPECT_TRUE(capture->running()) << "order-in restarts it";
    sessionStarted();
    frame();
    EXPECT_EQ(listener->results.size(), 2u);
    capture->layer()->removeFromSuperlayer();
    EXPECT_FALSE(capture->onScreen());
    EXPECT_TRUE(capture->running()) << "order-out restarts it while it has a delegate";

    // With one order-in to skip, the next add is ignored and the count falls back to zero.
    capture->setOrderInSkip(1);
    capture->hard_stop();
    window->layer()->addSublayer(capture->layer());
    EXPECT_FALSE(capture->onScreen()) << "a skipped order-in";
    EXPECT_EQ(capture->orderInSkip(), 0);
    // After hard_stop, start() is refused, yet setting a delegate still starts it.
    capture->start();
    EXPECT_FALSE(capture->running()) << "refused after hard_stop";
    capture->setDelegate(listener);
    EXPECT_TRUE(capture->running()) << "a delegate after hard_stop starts it";

    // With no delegate and the layer off screen nothing keeps the capture running.
    capture->setDelegate(nullptr);
    EXPECT_FALSE(capture->running()) << "no delegate, off screen";
}

TEST_F(BarcodeCapture, AStopBeforeTheQueuedStartLeavesTheCameraOff)
{
    see("abc");
    {
        // Background work is held within this scope, so the session start queued by setDelegate
        // has not yet run when stop() comes.
        testsupport::HeldBackgroundWork held;
        capture->setDelegate(listener);
        EXPECT_TRUE(capture->running());
        capture->stop();
    }
    EXPECT_FALSE(capture->session()->isRunning());
    // One tick after the held work is let go delivers no frame, since the session never started.
    loop.advance(1);
    EXPECT_EQ(capture->output()->deliveredFrames(), 0u);
}

TEST_F(BarcodeCapture, FramesAreSkippedWhileOneIsProcessedOrWhenTooLarge)
{
    see("");
    capture->setDelegate(listener);
    sessionStarted();
    // Two intervals without running the queue: the first frame still waits, so the second is
    // dropped.
    loop.advance(AVCaptureSession::kFrameInterval);
    loop.advance(AVCaptureSession::kFrameInterval);
    EXPECT_EQ(capture->output()->droppedFrames(), 1u) << "the first still waits";
    // Running the queue processes the waiting frame; with no code in the plain scene the capture
    // keeps going.
    queue->run();
    loop.runUntilIdle();
    EXPECT_EQ(listener->readyCalls, 1);
    EXPECT_TRUE(capture->running()) << "no code: capture goes on";
    ASSERT_TRUE(capture->lastScannedImage());

    see("abc");
    // One pixel under the 1920 x 1080 frame size makes every frame too large, so frames are
    // skipped before any crop is made.
    capture->setMaxFramePixels(1920 * 1080 - 1);
    capture->setDelegate(listener);
    sessionStarted();
    frame();
    EXPECT_FALSE(capture->lastScannedImage()) << "skipped before anything was made of it";
    EXPECT_EQ(listener->results.size(), 0u);
    // The limit is inclusive: exactly 1920 × 1080 lets the next frame through to a hit.
    capture->setMaxFramePixels(1920 * 1080);
    frame();
    EXPECT_EQ(listener->results.size(), 1u);
}

TEST_F(BarcodeCapture, WithoutTheCameraNothingComes)
{
    // Denied before see(), so the capture built there gets no camera input and no frame ever
    // arrives.
    foundation::DevicePermissions::shared().set(foundation::kCameraPermission, foundation::PermissionStatus::denied);
    see("abc");
    capture->setDelegate(listener);
    sessionStarted();
    for (int n = 0; n < 3; ++n)
        frame();
    EXPECT_EQ(capture->session()->inputs()->count(), 0u);
    EXPECT_EQ(listener->readyCalls, 0);
    EXPECT_TRUE(listener->results.empty());
}

}

namespace {

TEST_F(BarcodeCapture, FocusAndTorchGoToTheChosenCameraWhereItCan)
{
    see("");
    // The session is asked for before torch and focus are set, and the back camera is fetched as
    // the default video device to read the settings back from it.
    capture->session();
    auto back = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    capture->setTorch(true);
    capture->setFocusMode(AVCaptureFocusModeAutoFocus);
    EXPECT_TRUE(capture->torch());
    EXPECT_EQ(back->torchMode(), AVCaptureTorchModeOn);
    EXPECT_EQ(back->focusMode(), AVCaptureFocusModeAutoFocus);

    // Choosing the front camera leaves one input, its device the front one; torch and focus then
    // act on it.
    capture->setCamera(capture->front());
    ASSERT_EQ(capture->session()->inputs()->count(), 1u);
    auto input = objc::ref_cast<AVCaptureDeviceInput>(capture->session()->inputs()->objectAtIndex(0));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->device()->position(), AVCaptureDevicePositionFront);
    capture->setTorch(false);
    // The front camera has no torch, so turning it off is ignored and torch() keeps reporting on.
    EXPECT_TRUE(capture->torch()) << "the front camera has no torch to turn off";
    capture->setFocusMode(AVCaptureFocusModeLocked);
    // Locked is taken, then autofocus, which the front camera lacks, is ignored on both the
    // capture and the device.
    capture->setFocusMode(AVCaptureFocusModeAutoFocus);
    EXPECT_EQ(capture->focusMode(), AVCaptureFocusModeLocked) << "a mode it lacks is ignored";
    EXPECT_EQ(input->device()->focusMode(), AVCaptureFocusModeLocked);
}

}

// Debug layers receive each frame's window crop: the luminance layer as grey pixels and the binary
// layer as pure black and white.
TEST_F(BarcodeCapture, DebugLayersShowEachFramesLuminanceAndBinaryPicture)
{
    see("abc");
    auto const luminance = objc::make<uikit::CALayer>();
    capture->setLuminanceLayer(luminance);
    capture->start();
    // A luminance layer alone starts the capture, with no delegate set.
    EXPECT_TRUE(capture->running()) << "a debug layer wants frames as a delegate does";
    ASSERT_TRUE(capture->output());
    sessionStarted();
    frame();
    ASSERT_TRUE(luminance->contents());
    auto const& grey = luminance->contents()->CGImage()->bitmap();
    ASSERT_EQ(grey.width, 735);
    ASSERT_EQ(grey.height, 735);
    // The first pixel's colour bytes are the scene's 160 grey, and its fourth byte is opaque
    // alpha.
    EXPECT_EQ(int(grey.pixels[0]), 160) << "the scene's grey";
    EXPECT_EQ(int(grey.pixels[1]), 160);
    EXPECT_EQ(int(grey.pixels[3]), 255);

    auto const binary = objc::make<uikit::CALayer>();
    capture->setBinaryLayer(binary);
    frame();
    ASSERT_TRUE(binary->contents());
    auto const& cut = binary->contents()->CGImage()->bitmap();
    ASSERT_EQ(cut.width, 735);
    std::size_t black = 0;
    std::size_t other = 0;
    // Stepping by four reads the first channel of each pixel, enough to tell black, white and
    // anything between.
    for (std::size_t n = 0; n < cut.pixels.size(); n += 4) {
        black += cut.pixels[n] == 0;
        other += cut.pixels[n] != 0 && cut.pixels[n] != 255;
    }
    EXPECT_EQ(other, 0u) << "black and white only";
    EXPECT_GT(black, 0u) << "the code's modules";
    // The top-left corner is the even grey around the code, which binarizes to white.
    EXPECT_EQ(int(cut.pixels[0]), 255) << "the even grey is white";
    // With no delegate nothing is decoded, so the capture keeps running frame after frame.
    EXPECT_TRUE(capture->running()) << "nothing is decoded without a delegate";
    EXPECT_TRUE(listener->results.empty());
}
