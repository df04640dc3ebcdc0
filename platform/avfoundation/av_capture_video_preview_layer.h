#pragma once

// A layer that shows what a session's camera sees: each frame, turned to its connection's
// orientation (portrait at first), fitted to the bounds by its video gravity and held to the
// screen's pixels whatever the bounds, becomes its contents while it is in a shown tree; one
// that joins a shown tree shows the last frame at once. Frames are drawn off the main thread,
// whose only part is taking the drawn picture; a frame that comes while another is still being
// drawn is kept but not drawn. Being a layer, it asks its delegate for its order-in and
// order-out actions, and a transform set on it turns what it shows.
//
// Test face: lastFrame() is the last frame it was given, as the sensor held it.
// Threading: main thread only, as every layer; the drawing of frames runs on a global queue.

#include "platform/avfoundation/av_capture_connection.h"
#include "platform/avfoundation/cm_sample_buffer.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/ui_view.h"

#include <string>

namespace avfoundation {

class AVCaptureSession;

inline constexpr char AVLayerVideoGravityResizeAspect[] = "AVLayerVideoGravityResizeAspect";
inline constexpr char AVLayerVideoGravityResizeAspectFill[] = "AVLayerVideoGravityResizeAspectFill";
inline constexpr char AVLayerVideoGravityResize[] = "AVLayerVideoGravityResize";

class AVCaptureVideoPreviewLayer : public uikit::CALayer {
    OBJC_CLASS(AVCaptureVideoPreviewLayer, uikit::CALayer)
public:
    static void defineMethods(objc::ClassBuilder<AVCaptureVideoPreviewLayer>&);
    AVCaptureVideoPreviewLayer() = default;
    static Ref<AVCaptureVideoPreviewLayer> layerWithSession(Ref<AVCaptureSession> session);

    Ref<AVCaptureSession> const& session() const { return m_session; }
    Ref<AVCaptureConnection> const& connection() const { return m_connection; }
    std::string const& videoGravity() const { return m_gravity; }
    // Another name than the three gravities is ignored.
    void setVideoGravity(std::string const& gravity);

    // The session's side, on the main thread.
    void showFrame(Ref<CMSampleBuffer> const& sensorFrame);
    Ref<CMSampleBuffer> const& lastFrame() const { return m_lastFrame; }

    Ref<NSObject> actionForKey(std::string key) override;

private:
    void showLastFrame();
    void drawLastFrameAside();

    Ref<AVCaptureSession> m_session;
    Ref<AVCaptureConnection> m_connection { AVCaptureConnection::withOrientation(AVCaptureVideoOrientationPortrait) };
    std::string m_gravity { AVLayerVideoGravityResizeAspect };
    Ref<CMSampleBuffer> m_lastFrame;
    bool m_drawingAside { false };
    // Counts the pictures taken; one drawn aside is dropped when another came meanwhile.
    std::uint64_t m_pictures { 0 };
};

// The picture fitted to width x height points by the gravity, as contents stretched over them:
// cut to their proportions to fill, framed by transparent bars to fit, as it is to resize.
TGZBitmap fittedByGravity(TGZBitmap picture, double width, double height, std::string const& gravity);

// The picture scaled down, in its proportions, to no more pixels than the screen has.
TGZBitmap heldToScreen(TGZBitmap picture, double screenPixels);

}
