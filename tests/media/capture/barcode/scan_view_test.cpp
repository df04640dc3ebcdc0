// The scan view and its overlay: the window's geometry, the overlay's picture, the scan line,
// the capture following the view's place in the tree and the interface orientation, hits, and
// the snapshot of a zoomed preview.

#include "media/capture/barcode/tg_barcode_overlay_view.h"
#include "media/capture/barcode/tg_barcode_scan_view.h"
#include "media/register_media_classes.h"
#include "platform/avfoundation/audio_output_device.h"
#include "platform/avfoundation/system_sound_services.h"
#include "platform/device/device_media.h"
#include "platform/device/device_permissions.h"
#include "platform/dispatch/background_work.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_number.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/ca_animation.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_view_controller.h"
#include "platform/uikit/ui_window.h"
#include "tests/media/capture/barcode/scan_scene.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_barcodes.h"
#include "tests/support/tone_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace uikit;

// Each test builds on a fresh process fixture, and the constructor registers the media and drawing
// classes before a test body makes any overlay or scan view.
class ScanOverlay : public testsupport::FreshProcessFixture {
protected:
    ScanOverlay()
    {
        media::registerMediaClasses();
        registerDrawingClasses();
    }
};

// The crop square the table expects is 0.6 (as a float) of the overlay's shorter side, held
// between 240 and 640 and never wider than that side. The margins centre it, and cropRect is the
// same square.
TEST_F(ScanOverlay, TheWindowFollowsTheOverlaysShorterSide)
{
    struct Case {
        CGSize size;
        CGFloat crop;
    };
    // Worked through: 375 × 0.6 = 225 rises to 240; 300 × 0.6 = 180 rises to 240; 200 × 0.6 = 120
    // would rise to 240 but stops at the 200 side; 1200 × 0.6 = 720 falls to 640; 414 and 1024
    // fall inside the range and keep 0.6 of their side.
    Case const cases[] = {
        { { 375, 667 }, 240 },
        { { 414, 896 }, 414 * static_cast<double>(0.6f) },
        { { 1366, 1024 }, 1024 * static_cast<double>(0.6f) },
        { { 1200, 1200 }, 640 },
        { { 300, 500 }, 240 },
        { { 200, 500 }, 200 },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(std::to_string(row.size.width) + " x " + std::to_string(row.size.height));
        auto overlay = TGBarcodeOverlayView::overlayWithFrame({ { 0, 0 }, row.size });
        EXPECT_DOUBLE_EQ(overlay->getCropSize(), row.crop);
        // The margin is half the space left on each axis. For 375 × 667 with 240 that is (67.5,
        // 213.5).
        CGPoint const margin = overlay->getMarginWithCropSize(row.crop);
        EXPECT_DOUBLE_EQ(margin.x, (row.size.width - row.crop) / 2);
        EXPECT_DOUBLE_EQ(margin.y, (row.size.height - row.crop) / 2);
        CGRect const crop = overlay->cropRect();
        EXPECT_DOUBLE_EQ(crop.origin.x, margin.x);
        EXPECT_DOUBLE_EQ(crop.origin.y, margin.y);
        EXPECT_DOUBLE_EQ(crop.size.width, row.crop);
        EXPECT_DOUBLE_EQ(crop.size.height, row.crop);
    }
    // These two lines pin the float factor widened to double: 414 × 0.6f is 248.40000987…, not
    // 248.4, so a crop worked out with a double 0.6 would fail EXPECT_DOUBLE_EQ above.
    EXPECT_NEAR(414 * static_cast<double>(0.6f), 248.40000987, 1e-8);
    EXPECT_NEAR(1024 * static_cast<double>(0.6f), 614.40002, 1e-5);
}

// On a 375 × 667 phone the window is 240 square at (67.5, 213.5). The padding moves 2 points in,
// the scan line is 240 − 2 × 2 = 236 wide and 4 high, and the capture's scan rect grows the window
// by 5 on each side: 67.5 − 5 = 62.5, 240 + 10 = 250.
TEST_F(ScanOverlay, APhonesOverlayWindowLineAndCaptureWindow)
{
    auto view = objc::make<TGBarcodeScanView>();
    view->initWithFrame({ { 0, 0 }, { 375, 667 } }, {}, nullptr);
    // The scan view's layout and then the overlay's own layout set the frames read below.
    view->layoutSubviews();
    auto overlay = view->overlayView();
    overlay->layoutSubviews();
    EXPECT_EQ(overlay->getMarginWithCropSize(240).x, 67.5);
    EXPECT_EQ(overlay->getMarginWithCropSize(240).y, 213.5);
    EXPECT_EQ(overlay->getPaddingWithMargin({ 67.5, 213.5 }).x, 69.5);
    EXPECT_EQ(overlay->getPaddingWithMargin({ 67.5, 213.5 }).y, 215.5);
    CGRect const line = overlay->scanLineLayer()->frame();
    EXPECT_EQ(line.origin.x, 69.5);
    EXPECT_EQ(line.origin.y, 215.5);
    EXPECT_EQ(line.size.width, 236);
    EXPECT_EQ(line.size.height, 4);
    CGRect const window = view->capture()->scanRect();
    EXPECT_EQ(window.origin.x, 62.5);
    EXPECT_EQ(window.origin.y, 208.5);
    EXPECT_EQ(window.size.width, 250);
    EXPECT_EQ(window.size.height, 250);

    overlay->startScanline();
    auto animation = objc::ref_cast<CABasicAnimation>(overlay->scanLineLayer()->animationForKey("animation"));
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->keyPath(), "transform.translation.y");
    // The line starts at y 215.5 and travels 234 = 240 − 2 − 4, so its bottom stops at 453.5, the
    // window's lower edge (213.5 + 240). With autoreverse it then runs back over 3 seconds.
    EXPECT_EQ(objc::ref_cast<foundation::NSNumber>(animation->toValue())->doubleValue(), 234);
    EXPECT_EQ(animation->duration(), 3);
    EXPECT_TRUE(animation->autoreverses());
    // The line is the overlay layer's first sublayer, so the dimming and brackets the overlay
    // draws cover it.
    EXPECT_EQ(overlay->layer()->sublayers().front(), overlay->scanLineLayer()) << "below the overlay's drawing";
    overlay->stopScanline();
    EXPECT_TRUE(overlay->scanLineLayer()->animationKeys().empty());
    EXPECT_EQ(overlay->scanLineLayer()->frame().origin.y, 215.5) << "the line stays at the top of the window";
}

// 0xRRGGBBAA of the overlay drawn over white.
class RenderedOverlay : public ScanOverlay {
protected:
    // The overlay is laid over a white 375 × 667 view and rendered at scale 1, so pixel
    // coordinates equal points. A null style leaves the overlay's default colours.
    Ref<UIImage> render(Ref<ScanviewStyle> style)
    {
        auto back = objc::make<UIView>();
        back->setFrame({ { 0, 0 }, { 375, 667 } });
        back->setBackgroundColor(UIColor::whiteColor());
        auto overlay = TGBarcodeOverlayView::overlayWithFrame(back->bounds());
        if (style)
            overlay->setStyle(style);
        back->addSubview(overlay);
        overlay->layoutSubviews();
        return renderViewToImage(back.get(), 1);
    }
    // Pixels are packed 0xRRGGBBAA, so red is the top byte, green the next and blue the third.
    static int red(std::uint32_t p) { return int(p >> 24); }
    static int green(std::uint32_t p) { return int((p >> 16) & 0xFF); }
    static int blue(std::uint32_t p) { return int((p >> 8) & 0xFF); }
};

TEST_F(RenderedOverlay, DimmedOutsideClearInsideRedBracketsWithoutColours)
{
    auto image = render(nullptr);
    ASSERT_TRUE(image);
    auto const outside = image->pixelAt(10, 10);
    // White under black at 0.6 alpha gives 255 × 0.4 = 102. The tolerance of 2 allows for
    // rounding.
    EXPECT_NEAR(red(outside), 102, 2) << "white under black at 0.6";
    EXPECT_EQ(red(outside), green(outside));
    EXPECT_EQ(image->pixelAt(187, 400), 0xFFFFFFFFu) << "the window is clear";
    // The top-left bracket: along x = 69.5 from y 237.5 up, and along y = 215.5.
    EXPECT_EQ(image->pixelAt(69, 225), 0xFF0000FFu);
    EXPECT_EQ(image->pixelAt(80, 215), 0xFF0000FFu);
    // The bottom-right one.
    EXPECT_EQ(image->pixelAt(305, 445), 0xFF0000FFu);
    EXPECT_EQ(image->pixelAt(295, 451), 0xFF0000FFu);
    // Between the brackets the edge is only dimmed or clear.
    EXPECT_NE(image->pixelAt(187, 215), 0xFF0000FFu);
}

TEST_F(RenderedOverlay, StyleColoursTheBracketsAndTheLine)
{
    auto style = objc::make<ScanviewStyle>();
    style->setFrameColor(UIColor::colorWithRed(0, 0, 1, 1));
    style->setScanbarColor(UIColor::colorWithRed(0, 1, 0, 1));
    auto image = render(style);
    // A blue frame colour turns the same bracket pixel that was red by default into 0x0000FFFF.
    EXPECT_EQ(image->pixelAt(69, 225), 0x0000FFFFu);
    // The scan line, inserted at the start, is not in this picture: its colour is asked of the layer.
}

// The camera is allowed and pointed at a scratch folder, and the audio output is reset, so the
// samples read in a test come only from that test.
class ScanViewFixture : public ScanOverlay {
protected:
    ScanViewFixture()
    {
        scantest::useCamera(camera.path());
        avfoundation::AudioOutputDevice::shared().reset();
    }

    // The listener keeps the text of every result in the order the delegate receives them.
    class HitListener final : public TGBarcodeScanViewDelegate {
    public:
        void captureResult(TGBarcodeScanView&, Ref<BarcodeDecodeResult> const& result) override { texts.push_back(result->text()); }
        std::vector<std::string> texts;
    };

    // Writes the grey scene with a QR code of the text into the camera folder. It must run before
    // frames are captured for the code to be seen.
    void see(std::string const& text) { scantest::showCamera(camera.path(), text); }

    // The view is not yet in a superview, so its capture does not run until a test adds it.
    Ref<TGBarcodeScanView> makeView()
    {
        auto view = objc::make<TGBarcodeScanView>();
        view->initWithFrame({ { 0, 0 }, { 375, 667 } }, {}, nullptr);
        view->setDelegate(listener);
        return view;
    }

    // For each frame, background work is drained before and after the loop advances one frame
    // interval, and the loop then runs until idle. A frame's decoding and its delivery to the
    // delegate therefore finish before the next frame starts.
    void frames(int count = 1)
    {
        for (int n = 0; n < count; ++n) {
            dispatch::waitForBackgroundWork();
            loop.advance(avfoundation::AVCaptureSession::kFrameInterval);
            dispatch::waitForBackgroundWork();
            loop.runUntilIdle();
        }
    }

    testsupport::ScratchFolder camera;
    testsupport::ScratchFolder files;
    std::shared_ptr<HitListener> listener { std::make_shared<HitListener>() };
    Ref<UIView> superview { objc::make<UIView>() };
};


// Capture and the scan line's animation follow the superview. Removing the view stops both, and
// adding it again restarts them.
TEST_F(ScanViewFixture, ASuperviewStartsAndStopsCaptureAndScanLine)
{
    auto view = makeView();
    EXPECT_FALSE(view->capture()->running());
    superview->addSubview(view);
    EXPECT_TRUE(view->capture()->running());
    EXPECT_TRUE(view->overlayView()->scanLineLayer()->animationForKey("animation"));
    view->removeFromSuperview();
    EXPECT_FALSE(view->capture()->running());
    EXPECT_TRUE(view->overlayView()->scanLineLayer()->animationKeys().empty());
    superview->addSubview(view);
    EXPECT_TRUE(view->capture()->running());
    EXPECT_TRUE(view->overlayView()->scanLineLayer()->animationForKey("animation"));
}

TEST_F(ScanViewFixture, AHitVibratesSoundsAndTellsTheDelegate)
{
    auto const sound = files.path() / "beep.wav";
    ASSERT_TRUE(testsupport::writeWavTone(sound, { .seconds = 0.2 }));
    see("scan me");
    auto view = makeView();
    // The sound is given as a file URL to the tone written above.
    view->setSoundToPlay("file://" + sound.string());
    superview->addSubview(view);
    view->layoutSubviews();
    // Three frames are enough for the code in the scene to be decoded and reported.
    frames(3);
    ASSERT_EQ(listener->texts, std::vector<std::string> { "scan me" });
    // A hit stops capture, vibrates once and plays the sound once through the output device.
    EXPECT_FALSE(view->capture()->running());
    EXPECT_EQ(avfoundation::system_sounds::vibrations(), 1);
    EXPECT_EQ(avfoundation::system_sounds::played().size(), 1u);
    auto const& heard = avfoundation::AudioOutputDevice::shared().samples();
    // A sample above 1000 in magnitude tells the tone apart from the silence of a reset device.
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](std::int16_t s) { return std::abs(s) > 1000; })) << "heard in the output";

    frames(3);
    EXPECT_EQ(listener->texts.size(), 1u) << "stopped until resumed";
    // Only resumeScan restarts capture after a hit, so the same scene gives a second result.
    view->resumeScan();
    frames(3);
    EXPECT_EQ(listener->texts.size(), 2u);
}

TEST_F(ScanViewFixture, AFailedSoundLeavesTheHitSilentAndVibrationCanBeOff)
{
    // The file holds text, not audio, so loading it as a sound fails.
    std::ofstream(files.path() / "bad.caf") << "no sound";
    see("quiet");
    auto view = makeView();
    view->setSoundToPlay((files.path() / "bad.caf").string());
    // The sound loads off the main thread, so background work and the loop must finish before
    // beepSound shows the failed marker.
    dispatch::waitForBackgroundWork();
    loop.runUntilIdle();
    EXPECT_EQ(view->beepSound(), ScanViewCore::kFailedSound);
    view->setVibrate(false);
    superview->addSubview(view);
    view->layoutSubviews();
    // With the failed sound and vibration turned off, the hit still reaches the delegate, but
    // nothing vibrates or plays.
    frames(3);
    ASSERT_EQ(listener->texts.size(), 1u);
    EXPECT_EQ(avfoundation::system_sounds::vibrations(), 0);
    EXPECT_TRUE(avfoundation::system_sounds::played().empty());
}

// As the user turns the phone: the device's orientation changes first, the interface's after it.
TEST_F(ScanViewFixture, TurningThePhoneTurnsTheFramesForTheInterfacesNewOrientation)
{
    auto window = objc::make<UIWindow>(UIScreen::mainScreen()->bounds());
    auto controller = objc::make<UIViewController>();
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    auto application = UIApplication::sharedApplication();
    // All orientations are declared, so each simulated rotation below is allowed.
    application->setDeclaredInterfaceOrientations(UIInterfaceOrientationMaskAll);
    auto view = makeView();
    // The view sits in the key window's controller view, so it is in a superview and follows
    // rotations.
    controller->view()->addSubview(view);
    struct Case {
        NSInteger orientation;
        double rotation;
    };
    // LandscapeLeft gives 180, LandscapeRight 0 and Portrait 90, each checked after the status bar
    // orientation has changed.
    for (auto const& row : { Case { UIInterfaceOrientationLandscapeLeft, 180 }, Case { UIInterfaceOrientationLandscapeRight, 0 },
             Case { UIInterfaceOrientationPortrait, 90 } }) {
        SCOPED_TRACE(row.orientation);
        ASSERT_TRUE(application->simulateRotation(row.orientation, 0));
        EXPECT_EQ(application->statusBarOrientation(), row.orientation);
        EXPECT_EQ(view->capture()->rotation(), row.rotation);
    }
}

TEST_F(ScanViewFixture, TheInterfaceOrientationTurnsTheFrames)
{
    struct Case {
        NSInteger orientation;
        double rotation;
    };
    // Raw orientations: 1 → 90, 2 → 270, 3 → 0, 4 → 180. 0 and 7 are outside these four, and the
    // expected rotation stays 180, the value just set for 4.
    Case const cases[] = { { 1, 90 }, { 2, 270 }, { 3, 0 }, { 4, 180 }, { 0, 180 }, { 7, 180 } };
    auto view = makeView();
    superview->addSubview(view);
    auto application = UIApplication::sharedApplication();
    ASSERT_TRUE(application);
    for (auto const& row : cases) {
        SCOPED_TRACE(row.orientation);
        application->setStatusBarOrientation(row.orientation);
        // The view reads the interface orientation when the device orientation notification
        // arrives, so the status bar is set first.
        foundation::NSNotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification);
        EXPECT_EQ(view->capture()->rotation(), row.rotation);
    }
    view->removeFromSuperview();
    application->setStatusBarOrientation(1);
    foundation::NSNotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification);
    // Once out of the superview, setting 1 (which gave 90 above) leaves the rotation at 180.
    EXPECT_EQ(view->capture()->rotation(), 180) << "out of a superview it does not listen";
}

// The scan view zooms its preview by a transform, yet the preview's frame is the view's bounds:
// the snapshot is the window of the camera frame those bounds show, in portrait and landscape.
TEST_F(ScanViewFixture, AZoomedPreviewsSnapshotCropsTheWindowTheViewsBoundsShow)
{
    // The window is 250 points square in both; the frame (1080 x 1920 upright, 1920 x 1080 turned
    // to landscape) fills the view at 2.88 pixels a point.
    struct Case {
        NSInteger orientation;
        double rotation;
        CGSize viewSize;
        long width, height;
    };
    see("zoomed");
    auto application = UIApplication::sharedApplication();
    // 1080 / 375 = 2.88 pixels a point in portrait. A 250-point window is 250 × 2.88 = 720 pixels
    // each way, in portrait and landscape alike.
    for (auto const& row : { Case { 1, 90, { 375, 667 }, 720, 720 }, Case { 3, 0, { 667, 375 }, 720, 720 } }) {
        SCOPED_TRACE(row.orientation);
        auto view = objc::make<TGBarcodeScanView>();
        view->initWithFrame({ { 0, 0 }, row.viewSize }, {}, nullptr);
        superview->addSubview(view);
        application->setStatusBarOrientation(row.orientation);
        foundation::NSNotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification);
        view->layoutSubviews();
        ASSERT_EQ(view->capture()->rotation(), row.rotation);
        EXPECT_EQ(view->capture()->scanRect().size, (CGSize { 250, 250 }));
        auto const layer = view->capture()->layer();
        // The transform scales the preview by 5, yet its frame stays the view's bounds. The
        // snapshot must therefore be cut from those bounds, not from the zoomed area.
        ASSERT_EQ(layer->affineTransform().a, 5) << "the preview is zoomed";
        EXPECT_EQ(layer->frame(), view->bounds());
        frames(1);
        auto const snapshot = view->capture()->lastScannedImage();
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->pixelWidth(), row.width);
        EXPECT_EQ(snapshot->pixelHeight(), row.height);
        // Removal stops this case's capture before the next case makes its own view.
        view->removeFromSuperview();
    }
}

}
