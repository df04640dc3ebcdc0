/*
 * Maps a video orientation to the bitmap turn a sensor frame needs and applies it.
 * setVideoOrientation keeps the orientation within the four defined values, and oriented turns
 * each frame by the current value.
 */
#include "platform/avfoundation/av_capture_connection.h"

#include "platform/objc/class_builder.h"

namespace avfoundation {

OBJC_DEFINE_CLASS(AVCaptureConnection)

TGZTransform sensorFrameTransform(std::int64_t videoOrientation)
{
    // Portrait turns by 90, upside down by 270 and landscape left by 180; landscape right and
    // anything else need no turn.
    switch (videoOrientation) {
    case AVCaptureVideoOrientationPortrait:
        return TGZTransform::rotate90;
    case AVCaptureVideoOrientationPortraitUpsideDown:
        return TGZTransform::rotate270;
    case AVCaptureVideoOrientationLandscapeLeft:
        return TGZTransform::rotate180;
    default:
        return TGZTransform::identity;
    }
}

void AVCaptureConnection::defineMethods(objc::ClassBuilder<AVCaptureConnection>& b)
{
    b.method("isVideoOrientationSupported", &AVCaptureConnection::isVideoOrientationSupported);
    b.method("videoOrientation", &AVCaptureConnection::videoOrientation);
    b.method("setVideoOrientation:", &AVCaptureConnection::setVideoOrientation);
}

Ref<AVCaptureConnection> AVCaptureConnection::withOrientation(std::int64_t videoOrientation)
{
    auto connection = objc::make<AVCaptureConnection>();
    connection->setVideoOrientation(videoOrientation);
    return connection;
}

void AVCaptureConnection::setVideoOrientation(std::int64_t orientation)
{
    // A value outside the range leaves the previous orientation in place.
    if (orientation >= AVCaptureVideoOrientationPortrait && orientation <= AVCaptureVideoOrientationLandscapeLeft)
        m_orientation = orientation;
}

Ref<CVPixelBuffer> AVCaptureConnection::oriented(Ref<CVPixelBuffer> sensorFrame) const
{
    auto const transform = sensorFrameTransform(m_orientation);
    // A null frame, or one needing no turn, is handed back as the same buffer without copying.
    if (!sensorFrame || transform == TGZTransform::identity)
        return sensorFrame;
    // Any other frame becomes a new buffer built from the turned RGBA bitmap.
    return CVPixelBuffer::withBitmap(TGZTransformed(sensorFrame->rgbaBitmap(), transform));
}

}
