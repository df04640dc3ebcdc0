/*
 * Tests of the camera preview layer: how a frame is fitted to the layer's bounds by each video
 * gravity, how it is capped at the screen's pixel count, how frames are drawn off the main thread
 * one at a time, and how a layer on a running session shows its last frame upright once it is in a
 * window. The OrderListener delegate records which order actions the layer asks for when it enters
 * and leaves a window. Sessions and camera pictures come from CaptureSessionFixture.
 */
#include "platform/avfoundation/av_capture_video_preview_layer.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_screen.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/avfoundation/capture_session_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace avfoundation;
using namespace capturetest;

// Answers a layer's action requests with no action, noting the keys.
class OrderListener : public NSObject {
    OBJC_CLASS(OrderListener, NSObject)
public:
    // Registers actionFor under the selector the layer asks its delegate with, so the calls reach
    // it.
    static void defineMethods(objc::ClassBuilder<OrderListener>& b) { b.method("actionForLayer:forKey:", &OrderListener::actionFor); }
    Ref<NSObject> actionFor(Ref<uikit::CALayer>, std::string key)
    {
        keys.push_back(key);
        return nullptr;
    }
    // The action keys, in the order the layer asked for them.
    std::vector<std::string> keys;
};

OBJC_DEFINE_CLASS(OrderListener)

class PreviewLayer : public CaptureSessionFixture {
protected:
    PreviewLayer() { objc::registerClass<OrderListener>(); }
};

TEST_F(PreviewLayer, FittedByGravity)
{
    struct Case {
        char const* gravity;
        int width;
        int height;
        double boundsWidth;
        double boundsHeight;
        int fittedWidth;
        int fittedHeight;
    };
    // Fill crops to the bounds' ratio: 1080 × 1920 into a square keeps 1080 × 1080, and into 375 ×
    // 667 keeps height 1920 with width 1920 × 375 / 667 = 1079.5, truncated to 1079. Aspect pads
    // instead: 1920 × 1080 into 200 × 100 becomes 2160 × 1080. Resize, and bounds of zero, leave
    // the picture as it is.
    Case const cases[] = {
        { AVLayerVideoGravityResizeAspectFill, 1080, 1920, 300, 300, 1080, 1080 },
        { AVLayerVideoGravityResizeAspectFill, 1080, 1920, 375, 667, 1079, 1920 },
        { AVLayerVideoGravityResizeAspectFill, 1920, 1080, 100, 200, 540, 1080 },
        { AVLayerVideoGravityResizeAspect, 1080, 1920, 300, 300, 1920, 1920 },
        { AVLayerVideoGravityResizeAspect, 1920, 1080, 200, 100, 2160, 1080 },
        { AVLayerVideoGravityResize, 1080, 1920, 300, 300, 1080, 1920 },
        { AVLayerVideoGravityResizeAspectFill, 1080, 1920, 0, 0, 1080, 1920 },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(std::string(row.gravity) + " " + std::to_string(row.boundsWidth) + " x " + std::to_string(row.boundsHeight));
        // The pixels are allocated but left as they are; only the dimensions are checked.
        TGZBitmap picture { row.width, row.height, 4, {} };
        TGZAllocatePixels(picture);
        auto fitted = fittedByGravity(std::move(picture), row.boundsWidth, row.boundsHeight, row.gravity);
        EXPECT_EQ(fitted.width, row.fittedWidth);
        EXPECT_EQ(fitted.height, row.fittedHeight);
    }
}

TEST_F(PreviewLayer, HeldToTheScreensPixels)
{
    struct Row {
        int width, height;
        double screenPixels;
        int heldWidth, heldHeight;
    };
    // 192 × 192 is 36864 pixels against a budget of 29601: the scale √(29601 / 36864) ≈ 0.896
    // gives 172. 108 × 108 is under the budget and 108 × 192 equals it, so both are kept. 216 ×
    // 108 against 5832 is halved to 108 × 54.
    Row const rows[] = {
        { 192, 192, 117.0 * 253, 172, 172 },
        { 108, 108, 117.0 * 253, 108, 108 },
        { 108, 192, 108.0 * 192, 108, 192 },
        { 216, 108, 54.0 * 108, 108, 54 },
    };
    for (auto const& row : rows) {
        TGZBitmap picture;
        picture.width = row.width;
        picture.height = row.height;
        picture.channels = 4;
        TGZAllocatePixels(picture);
        auto const held = heldToScreen(std::move(picture), row.screenPixels);
        EXPECT_EQ(held.width, row.heldWidth) << row.width << "x" << row.height;
        EXPECT_EQ(held.height, row.heldHeight) << row.width << "x" << row.height;
    }
}

// Frames are drawn off the main thread, one at a time: one that comes while another is being
// drawn is kept as the last frame but never drawn, and a layer far larger than the screen still
// gets no more pixels than the screen has.
TEST_F(PreviewLayer, DrawsOneFrameAtATimeAtMostAtTheScreensPixels)
{
    // A 1920 × 1080 frame of one colour in BGRA order, with green at 0 and alpha at 255.
    auto flat = [](std::uint8_t blue, std::uint8_t red) {
        std::vector<std::uint8_t> bgra(std::size_t(1920) * 1080 * 4, 255);
        for (std::size_t at = 0; at < bgra.size(); at += 4) {
            bgra[at] = blue;
            bgra[at + 1] = 0;
            bgra[at + 2] = red;
        }
        return CMSampleBuffer::create(CVPixelBuffer::withBGRA(1920, 1080, std::move(bgra)), CMTimeMakeWithSeconds(0, 600));
    };
    auto layer = AVCaptureVideoPreviewLayer::layerWithSession(nullptr);
    // Bounds of 1e13 points would need far more pixels than any screen, so only the screen cap
    // limits the drawn size.
    layer->setFrame({ { 0, 0 }, { 1e13, 1e13 } });
    auto window = objc::make<uikit::UIWindow>(CGRect { { 0, 0 }, { 300, 300 } });
    window->makeKeyAndVisible();
    window->layer()->addSublayer(layer);
    ASSERT_FALSE(layer->contents());

    auto const red = flat(0, 255);
    auto const blue = flat(255, 0);
    layer->showFrame(red);
    layer->showFrame(blue);
    EXPECT_EQ(layer->lastFrame().get(), blue.get());
    ASSERT_TRUE(loop.runUntil([&] { return bool(layer->contents()); }, 30));
    auto const& bitmap = layer->contents()->bitmap();
    auto const* middle = bitmap.pixels.data() + (std::size_t(bitmap.height / 2) * bitmap.width + bitmap.width / 2) * 4;
    EXPECT_EQ(middle[0], 255) << "the frame being drawn when the next came";
    EXPECT_EQ(middle[2], 0);
    auto const screen = uikit::UIScreen::mainScreen();
    // The screen's pixel count: its width and its height in points, each times its scale.
    double const screenPixels = screen->bounds().size.width * screen->scale() * screen->bounds().size.height * screen->scale();
    EXPECT_LE(double(bitmap.width) * bitmap.height, screenPixels);
    // Staying above 99% of the budget shows the picture was scaled down just to the cap, not
    // further.
    EXPECT_GT(double(bitmap.width) * bitmap.height, screenPixels * 0.99);
}

TEST_F(PreviewLayer, ShowsTheLastFrameUprightWhileShownAndAsksForItsOrderActions)
{
    seeCameraPictures({ testpictures::quadrants(1080, 1920) });
    auto session = sessionWithOutput();
    auto layer = AVCaptureVideoPreviewLayer::layerWithSession(session);
    EXPECT_EQ(layer->session().get(), session.get());
    ASSERT_TRUE(layer->connection());
    EXPECT_EQ(layer->connection()->videoOrientation(), AVCaptureVideoOrientationPortrait);
    EXPECT_EQ(layer->videoGravity(), AVLayerVideoGravityResizeAspect);
    layer->setVideoGravity("stretched");
    layer->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
    EXPECT_EQ(layer->videoGravity(), AVLayerVideoGravityResizeAspectFill);
    layer->setFrame({ { 0, 0 }, { 300, 300 } });
    auto listener = objc::make<OrderListener>();
    layer->setDelegate(listener);

    session->startRunning();
    loop.advance(AVCaptureSession::kFrameInterval);
    // After one frame interval the layer holds the frame 1920 wide, as the camera delivered it,
    // but draws nothing until it is in a window.
    ASSERT_TRUE(layer->lastFrame());
    EXPECT_EQ(layer->lastFrame()->imageBuffer()->width(), 1920) << "as the sensor held it";
    EXPECT_FALSE(layer->contents()) << "not drawn off screen";

    auto window = objc::make<uikit::UIWindow>(CGRect { { 0, 0 }, { 300, 300 } });
    window->makeKeyAndVisible();
    window->layer()->addSublayer(layer);
    // Entering a visible window asks the delegate for the order-in action only, and the held frame
    // is drawn right away.
    EXPECT_EQ(listener->keys, std::vector<std::string>({ uikit::kCAOnOrderIn }));
    auto shown = layer->contents();
    ASSERT_TRUE(shown) << "the last frame at once";
    // The upright 1080 × 1920 frame, filled into 300 × 300 bounds, is cropped to a 1080 × 1080
    // square, as in the first row of the gravity table.
    EXPECT_EQ(shown->pixelWidth(), 1080);
    EXPECT_EQ(shown->pixelHeight(), 1080);
    auto colour = [&](int x, int y) {
        auto const pixel = layer->contents()->bitmap().pixels.data() + (y * layer->contents()->pixelWidth() + x) * 4;
        return testpictures::Colour { pixel[0], pixel[1], pixel[2], pixel[3] };
    };
    EXPECT_TRUE(testpictures::near(colour(100, 100), testpictures::kRed)) << "upright";
    EXPECT_TRUE(testpictures::near(colour(980, 980), testpictures::kWhite));

    loop.advance(AVCaptureSession::kFrameInterval);
    // The next frame interval brings a new frame, which is drawn aside and then replaces the shown
    // contents.
    EXPECT_TRUE(loop.runUntil([&] { return layer->contents().get() != shown.get(); }, 30)) << "each frame drawn, aside";
    layer->removeFromSuperlayer();
    // Leaving the window makes order-out the last action asked for.
    EXPECT_EQ(listener->keys.back(), uikit::kCAOnOrderOut);
    session->stopRunning();
}

}
