#include "platform/avfoundation/av_capture_video_preview_layer.h"

#include "platform/avfoundation/av_capture_session.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace avfoundation {

OBJC_DEFINE_CLASS(AVCaptureVideoPreviewLayer)

TGZBitmap fittedByGravity(TGZBitmap picture, double width, double height, std::string const& gravity)
{
    if (gravity == AVLayerVideoGravityResize || width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0)
        return picture;
    double const wanted = width / height;
    double const has = double(picture.width) / picture.height;
    if (gravity == AVLayerVideoGravityResizeAspectFill) {
        int const cutWidth = std::clamp(int(std::lround(picture.height * wanted)), 1, picture.width);
        int const cutHeight = std::clamp(int(std::lround(picture.width / wanted)), 1, picture.height);
        if (cutWidth == picture.width && cutHeight == picture.height)
            return picture;
        return TGZCropped(picture, (picture.width - cutWidth) / 2, (picture.height - cutHeight) / 2, cutWidth, cutHeight);
    }
    // Fit: the picture whole, in the middle of a transparent canvas of the bounds' proportions.
    picture = TGZWithAlpha(std::move(picture));
    TGZBitmap canvas;
    canvas.channels = 4;
    canvas.width = has < wanted ? int(std::lround(picture.height * wanted)) : picture.width;
    canvas.height = has < wanted ? picture.height : int(std::lround(picture.width / wanted));
    if (canvas.width == picture.width && canvas.height == picture.height)
        return picture;
    TGZAllocatePixels(canvas);
    std::memset(canvas.pixels.data(), 0, canvas.pixels.size());
    int const left = (canvas.width - picture.width) / 2;
    int const top = (canvas.height - picture.height) / 2;
    for (int row = 0; row < picture.height; ++row)
        std::memcpy(canvas.pixels.data() + (row + top) * canvas.stride() + left * 4, picture.pixels.data() + row * picture.stride(), picture.stride());
    return canvas;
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
    if (layer->m_session)
        layer->m_session->addPreviewLayer(layer.get());
    return layer;
}

void AVCaptureVideoPreviewLayer::setVideoGravity(std::string const& gravity)
{
    if (gravity != AVLayerVideoGravityResizeAspect && gravity != AVLayerVideoGravityResizeAspectFill && gravity != AVLayerVideoGravityResize)
        return;
    m_gravity = gravity;
    showLastFrame();
}

void AVCaptureVideoPreviewLayer::showFrame(Ref<CMSampleBuffer> const& sensorFrame)
{
    m_lastFrame = sensorFrame;
    if (isShown())
        showLastFrame();
}

void AVCaptureVideoPreviewLayer::showLastFrame()
{
    if (!m_lastFrame || !m_lastFrame->imageBuffer())
        return;
    auto const turned = m_connection->oriented(m_lastFrame->imageBuffer());
    auto const size = bounds().size;
    setContents(uikit::UIImage::imageWithBitmap(fittedByGravity(turned->rgbaBitmap(), size.width, size.height, m_gravity)));
}

Ref<NSObject> AVCaptureVideoPreviewLayer::actionForKey(std::string key)
{
    if (key == uikit::kCAOnOrderIn)
        showLastFrame();
    return CALayer::actionForKey(std::move(key));
}

}
