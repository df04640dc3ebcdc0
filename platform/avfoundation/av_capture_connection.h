#pragma once

// Joins a capture input to an output or a preview layer; its video orientation says how the
// frames it carries are turned. Frames leave the camera as its sensor holds them, which is
// landscape right (AVCaptureVideoOrientationLandscapeRight); a connection in another
// orientation turns them to it. Data outputs' connections start in landscape right, a preview
// layer's in portrait.
//
// Threading: the orientation is read from the queues that turn frames; it is an atomic.

#include "platform/avfoundation/cm_sample_buffer.h"
#include "platform/image/tgz_bitmap.h"
#include "platform/objc/object.h"

#include <atomic>
#include <cstdint>

namespace avfoundation {

enum AVCaptureVideoOrientation : std::int64_t {
    AVCaptureVideoOrientationPortrait = 1,
    AVCaptureVideoOrientationPortraitUpsideDown = 2,
    AVCaptureVideoOrientationLandscapeRight = 3,
    AVCaptureVideoOrientationLandscapeLeft = 4,
};

// How a sensor frame is turned to lie in the orientation; identity for landscape right and for
// values outside 1 to 4.
TGZTransform sensorFrameTransform(std::int64_t videoOrientation);

class AVCaptureConnection : public NSObject {
    OBJC_CLASS(AVCaptureConnection, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<AVCaptureConnection>&);
    AVCaptureConnection() = default;
    static Ref<AVCaptureConnection> withOrientation(std::int64_t videoOrientation);

    bool isVideoOrientationSupported() const { return true; }
    std::int64_t videoOrientation() const { return m_orientation; }
    // Values outside 1 to 4 are ignored.
    void setVideoOrientation(std::int64_t orientation);

    // The sensor frame turned to the connection's orientation (the same buffer in landscape right).
    Ref<CVPixelBuffer> oriented(Ref<CVPixelBuffer> sensorFrame) const;

private:
    std::atomic<std::int64_t> m_orientation { AVCaptureVideoOrientationLandscapeRight };
};

}
