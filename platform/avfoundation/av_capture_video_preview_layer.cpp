/*
 * Turns a capture session's frames into the layer's contents. showFrame keeps each frame and, when
 * the layer is shown and no drawing is under way, drawLastFrameAside gathers what the drawing
 * needs on the main thread (drawingOf), draws it on a global queue (drawn: orient, fit by gravity,
 * limit to screen pixels) and hands the picture back on the main queue. m_pictures numbers every
 * picture taken, so a picture drawn aside is set only if no later one was taken meanwhile.
 * showLastFrame draws at once, on the calling thread, when the gravity changes or the layer is
 * ordered in. m_drawingAside is cleared only on the main queue, so at most one drawing aside runs
 * at a time.
 */
#include "platform/avfoundation/av_capture_video_preview_layer.h"

#include "platform/avfoundation/av_capture_session.h"
#include "platform/dispatch/queue.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVCaptureVideoPreviewLayer)

TGZBitmap fittedByGravity(TGZBitmap picture, double width, double height, std::string const& gravity)
{
    // Resize, or any empty size, returns the picture unchanged: stretching does the work, and a
    // zero height would make the ratio below divide by zero.
    if (gravity == AVLayerVideoGravityResize || width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0)
        return picture;
    // Both ratios are width over height, so a value above 1 is landscape.
    double const wanted = width / height;
    double const has = double(picture.width) / picture.height;
    if (gravity == AVLayerVideoGravityResizeAspectFill) {
        // Fill crops the middle to the bounds' ratio: a 1920x1080 picture in 300x600 bounds has
        // wanted 0.5, so cutWidth = round(1080*0.5) = 540 and cutHeight = round(1920/0.5) = 3840,
        // clamped to 1080; the crop is 540x1080 at x = (1920-540)/2 = 690, y = 0.
        int const cutWidth = std::clamp(int(std::lround(picture.height * wanted)), 1, picture.width);
        int const cutHeight = std::clamp(int(std::lround(picture.width / wanted)), 1, picture.height);
        // Proportions already match within rounding, so no copy is made.
        if (cutWidth == picture.width && cutHeight == picture.height)
            return picture;
        return TGZCropped(picture, (picture.width - cutWidth) / 2, (picture.height - cutHeight) / 2, cutWidth, cutHeight);
    }
    // Fit: the picture whole, in the middle of a transparent canvas of the bounds' proportions.
    picture = TGZWithAlpha(std::move(picture));
    TGZBitmap canvas;
    canvas.channels = 4;
    // Bounds wider than the picture widen the canvas, otherwise they heighten it: 1080x1920 in
    // 400x300 bounds has has 0.5625 < wanted 1.333, giving a 2560x1920 canvas with the picture at
    // left = (2560-1080)/2 = 740.
    canvas.width = has < wanted ? int(std::lround(picture.height * wanted)) : picture.width;
    canvas.height = has < wanted ? picture.height : int(std::lround(picture.width / wanted));
    if (canvas.width == picture.width && canvas.height == picture.height)
        return picture;
    TGZAllocatePixels(canvas);
    // Zeroed bytes give the bars alpha 0, so they are transparent.
    std::memset(canvas.pixels.data(), 0, canvas.pixels.size());
    int const left = (canvas.width - picture.width) / 2;
    int const top = (canvas.height - picture.height) / 2;
    for (int row = 0; row < picture.height; ++row)
        std::memcpy(canvas.pixels.data() + (row + top) * canvas.stride() + left * 4, picture.pixels.data() + row * picture.stride(), picture.stride());
    return canvas;
}

TGZBitmap heldToScreen(TGZBitmap picture, double screenPixels)
{
    double const pixels = double(picture.width) * picture.height;
    // A screen size under one pixel gives no limit.
    if (pixels <= screenPixels || screenPixels < 1)
        return picture;
    // The square root of the pixel ratio shrinks both sides alike so their product falls to about
    // screenPixels: 4000x3000 (12M) with 3M screen pixels scales by 0.5 to 2000x1500.
    double const scale = std::sqrt(screenPixels / pixels);
    int const width = std::max(1, int(picture.width * scale));
    int const height = std::max(1, int(picture.height * scale));
    return TGZResized(std::move(picture), width, height);
}

void AVCaptureVideoPreviewLayer::defineMethods(objc::ClassBuilder<AVCaptureVideoPreviewLayer>& b)
{
    b.classMethod("layerWithSession:", &AVCaptureVideoPreviewLayer::layerWithSession);
    b.method("session", &AVCaptureVideoPreviewLayer::session);
    b.method("connection", &AVCaptureVideoPreviewLayer::connection);
    b.method("videoGravity", &AVCaptureVideoPreviewLayer::videoGravity);
    b.method("setVideoGravity:", &AVCaptureVideoPreviewLayer::setVideoGravity);
}

Ref<AVCaptureVideoPreviewLayer> AVCaptureVideoPreviewLayer::layerWithSession(Ref<AVCaptureSession> session)
{
    auto layer = objc::make<AVCaptureVideoPreviewLayer>();
    layer->m_session = std::move(session);
    // With a session, the layer is registered with it so the session can pass frames to showFrame;
    // a null session gives a layer that never gets frames.
    if (layer->m_session)
        layer->m_session->addPreviewLayer(layer.get());
    return layer;
}

void AVCaptureVideoPreviewLayer::setVideoGravity(std::string const& gravity)
{
    // Unknown names leave both the gravity and the contents as they are.
    if (gravity != AVLayerVideoGravityResizeAspect && gravity != AVLayerVideoGravityResizeAspectFill && gravity != AVLayerVideoGravityResize)
        return;
    m_gravity = gravity;
    // Redraws synchronously so the new gravity shows at once.
    showLastFrame();
}

namespace {

// Everything the drawing needs, gathered on the main thread so that the global queue never reads
// the layer's own fields.
struct PreviewDrawing {
    Ref<CVPixelBuffer> sensorFrame;
    TGZTransform transform;
    CGSize size;
    std::string gravity;
    double screenPixels;
};

// What a frame's picture is made from, read on the main thread.
PreviewDrawing drawingOf(Ref<CVPixelBuffer> frame, AVCaptureConnection const& connection, CGSize size, std::string gravity)
{
    auto const screen = uikit::UIScreen::mainScreen();
    auto const screenSize = screen->bounds().size;
    double const scale = screen->scale();
    // Screen pixels are points times scale on both sides: 390x844 points at scale 3 give 1170 *
    // 2532 = 2,962,440.
    return { std::move(frame), sensorFrameTransform(connection.videoOrientation()), size,
        std::move(gravity), screenSize.width * scale * screenSize.height * scale };
}

Ref<uikit::UIImage> drawn(PreviewDrawing const& drawing)
{
    // Orientation comes first, so the gravity fits the upright proportions.
    auto upright = TGZTransformed(drawing.sensorFrame->rgbaBitmap(), drawing.transform);
    auto fitted = fittedByGravity(std::move(upright), drawing.size.width, drawing.size.height, drawing.gravity);
    return uikit::UIImage::imageWithBitmap(heldToScreen(std::move(fitted), drawing.screenPixels));
}

}

void AVCaptureVideoPreviewLayer::showFrame(Ref<CMSampleBuffer> const& sensorFrame)
{
    // The frame is kept even when it is not drawn, so an order-in or a gravity change can still
    // show it.
    m_lastFrame = sensorFrame;
    // A frame that arrives during a drawing aside is kept but not drawn; the next frame after that
    // drawing returns is drawn.
    if (isShown() && !m_drawingAside)
        drawLastFrameAside();
}

void AVCaptureVideoPreviewLayer::showLastFrame()
{
    if (!m_lastFrame || !m_lastFrame->imageBuffer())
        return;
    // Bumping the count makes any picture still being drawn aside stale, so it cannot overwrite
    // this one.
    ++m_pictures;
    setContents(drawn(drawingOf(m_lastFrame->imageBuffer(), *m_connection, bounds().size, m_gravity)));
}

void AVCaptureVideoPreviewLayer::drawLastFrameAside()
{
    if (!m_lastFrame || !m_lastFrame->imageBuffer())
        return;
    m_drawingAside = true;
    // This picture's number, compared with the layer's count when the picture comes back.
    auto const picture = ++m_pictures;
    dispatch::globalQueue().async([self = Weak<AVCaptureVideoPreviewLayer>(this), picture,
                                      drawing = drawingOf(m_lastFrame->imageBuffer(), *m_connection, bounds().size, m_gravity)] {
        // drawn runs on the global queue while this capture is built; only the finished image
        // travels to the main queue.
        dispatch::mainQueue().async([self, picture, image = drawn(drawing)] {
            auto layer = self.lock();
            if (!layer)
                return;
            // Cleared even when the picture is dropped, so the next frame is drawn.
            layer->m_drawingAside = false;
            // Dropped if a later picture was taken or the layer is no longer shown.
            if (picture == layer->m_pictures && layer->isShown())
                layer->setContents(image);
        });
    });
}

Ref<NSObject> AVCaptureVideoPreviewLayer::actionForKey(std::string key)
{
    // Showing the last frame on order-in does not replace the action lookup, so the delegate is
    // still asked.
    if (key == uikit::kCAOnOrderIn)
        showLastFrame();
    return CALayer::actionForKey(std::move(key));
}

}
