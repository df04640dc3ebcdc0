#pragma once

// The camera side of barcode scanning, one per scan view: a capture session over the chosen
// camera, its preview layer, and a serial queue on which each camera frame is turned by the
// rotation, cut to the scan window (in the coordinates of the preview layer's frame, so a moved
// or zoomed layer decodes what the window shows; scan_crop.h), decoded with the hints and the
// charset flag and, when the reader finds nothing, handed to the QR detector. The first hit stops the
// capture, writes the picture that was decoded to the snapshot path when one is set (once, as
// PNG), and goes to the delegate on the main queue ("captureResult:result:"); the delegate
// hears "captureCameraIsReady:" once, at the first frame, if it answers it.
//
// It runs while it has a delegate or its layer is on screen, unless hard-stopped: it is the
// preview layer's delegate and answers its order-in and order-out actions itself. A start
// queues the session's start on a global queue, which starts it only if capture is still
// wanted then. Frames of more than maxFramePixels pixels are skipped before anything is made
// of them; late frames are discarded by the output, so one frame is processed at a time.
//
// Threading: main thread, except the frames on the capture queue; the settings a frame reads
// are taken under a lock, running is atomic. The preview layer's size is read on the main
// thread when capture starts, the layer orders in or out, the scan window is set or the video
// orientation changes.

#include "media/capture/barcode/barcode_decode_result.h"
#include "media/capture/barcode/barcode_formats.h"
#include "platform/avfoundation/av_capture_device.h"
#include "platform/avfoundation/av_capture_device_input.h"
#include "platform/avfoundation/av_capture_session.h"
#include "platform/avfoundation/av_capture_video_data_output.h"
#include "platform/avfoundation/av_capture_video_preview_layer.h"
#include "platform/image/image_decoder.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/uikit/ui_image.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace dispatch {
class Queue;
}

class TGBarcodeCapture : public NSObject {
    OBJC_CLASS(TGBarcodeCapture, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TGBarcodeCapture>&);
    TGBarcodeCapture();
    // Test face: frames processed on the queue given instead of a serial queue of its own.
    explicit TGBarcodeCapture(std::shared_ptr<dispatch::Queue> captureQueue);
    ~TGBarcodeCapture() override;

    std::int32_t back() const { return 1; }
    std::int32_t front() const { return 0; }
    std::int32_t camera() const { return m_camera; }
    void setCamera(std::int32_t camera);
    std::int64_t focusMode() const { return m_focusMode; }
    void setFocusMode(std::int64_t mode);
    bool torch() const { return m_torch; }
    void setTorch(bool torch);

    // Read by the next frame.
    void setRotation(double degrees);
    double rotation() const;
    CGRect scanRect() const;
    void setHints(std::optional<media::barcode::BarcodeHints> hints);
    void setAutoDecodeCharset(bool autoDecode);
    void setScanRect(CGRect rect);
    void setCaptureToFilename(std::optional<std::string> path);
    void setInvert(bool invert);
    void setMirror(bool mirror) { m_mirror = mirror; }
    bool mirror() const { return m_mirror; }

    CGAffineTransform transform() const { return m_transform; }
    void setTransform(CGAffineTransform transform);
    Ref<avfoundation::AVCaptureVideoPreviewLayer> layer();
    void setVideoOrientation(std::int64_t orientation);

    Ref<NSObject> delegate() const;
    void setDelegate(Ref<NSObject> delegate);
    // Debug layers: each frame's luminance picture, and the binarizer's black-and-white one, set
    // as their contents on the main queue. Either keeps the capture making frames like a
    // delegate does; neither is needed by the scan views.
    Ref<uikit::CALayer> luminanceLayer() const;
    void setLuminanceLayer(Ref<uikit::CALayer> layer);
    Ref<uikit::CALayer> binaryLayer() const;
    void setBinaryLayer(Ref<uikit::CALayer> layer);
    void start();
    void stop();
    void hard_stop();
    void setHardStop(bool hardStop);
    bool running() const { return m_running; }
    bool hardStop() const { return m_hardStop; }
    bool cameraIsReady() const { return m_cameraIsReady; }
    bool onScreen() const { return m_onScreen; }
    std::int32_t orderInSkip() const { return m_orderInSkip; }
    void setOrderInSkip(std::int32_t skip) { m_orderInSkip = skip; }
    std::int32_t orderOutSkip() const { return m_orderOutSkip; }
    void setOrderOutSkip(std::int32_t skip) { m_orderOutSkip = skip; }

    // The preview layer's delegate: the capture object is the action of its order events.
    Ref<NSObject> actionForLayerForKey(Ref<uikit::CALayer> layer, std::string key);
    void runActionForKey(std::string key, Ref<NSObject> object, Ref<NSObject> arguments);

    // The video output's delegate, on the capture queue.
    void captureOutput(Ref<avfoundation::AVCaptureOutput>, Ref<avfoundation::CMSampleBuffer> frame,
                       Ref<avfoundation::AVCaptureConnection>);

    // The session, made and configured at the first use.
    Ref<avfoundation::AVCaptureSession> session();
    Ref<avfoundation::AVCaptureVideoDataOutput> const& output() const { return m_output; }
    Ref<uikit::UIImage> lastScannedImage() const;
    std::uint64_t maxFramePixels() const { return m_maxFramePixels; }
    void setMaxFramePixels(std::uint64_t pixels) { m_maxFramePixels = pixels; }

private:
    // What a frame reads, taken at once under the lock.
    struct FrameSettings {
        double rotation { 0 };
        std::optional<media::barcode::BarcodeHints> hints;
        bool autoDecodeCharset { false };
        bool invert { false };
        CGRect scanRect {};
        CGSize layerSize {};
        bool luminanceLayer { false };
        bool binaryLayer { false };
        CGPoint layerOrigin {};
    };

    void replaceInput();
    void makeOutput();
    void startOrStop();
    void readLayerSize();
    void queueSessionStart();
    void stopSession();
    void deliver(Ref<BarcodeDecodeResult> result);
    void writeSnapshot(Ref<uikit::UIImage> const& picture);
    bool hasDebugLayer() const;
    void showOnDebugLayer(bool binary, Ref<uikit::CGImage> picture);

    std::atomic<bool> m_invert { false };
    bool m_mirror { false };
    std::atomic<bool> m_running { false };
    bool m_torch { false };
    bool m_hardStop { false };
    std::atomic<bool> m_cameraIsReady { false };
    bool m_onScreen { false };
    std::int32_t m_camera { 0 };
    std::int32_t m_captureDeviceIndex { -1 };
    std::int32_t m_orderInSkip { 0 };
    std::int32_t m_orderOutSkip { 0 };
    Ref<avfoundation::AVCaptureDevice> m_captureDevice;
    Weak<NSObject> m_delegate;
    std::int64_t m_focusMode { avfoundation::AVCaptureFocusModeContinuousAutoFocus };
    Ref<avfoundation::AVCaptureVideoPreviewLayer> m_layer;
    Ref<avfoundation::AVCaptureVideoDataOutput> m_output;
    std::string m_sessionPreset { avfoundation::AVCaptureSessionPresetHigh };
    std::shared_ptr<dispatch::Queue> m_captureQueue;
    Ref<avfoundation::AVCaptureDeviceInput> m_input;
    Ref<avfoundation::AVCaptureSession> m_session;
    CGAffineTransform m_transform {};
    std::atomic<std::uint64_t> m_maxFramePixels { image::kMaxPixels };

    // Set and read on the main thread; the frame settings say whether they exist.
    Ref<uikit::CALayer> m_luminanceLayer;
    Ref<uikit::CALayer> m_binaryLayer;

    // Guards the delegate, the frame settings, the snapshot path and lastScannedImage.
    mutable std::mutex m_lock;
    FrameSettings m_settings;
    std::optional<std::string> m_captureToFilename;
    Ref<uikit::UIImage> m_lastScannedImage;
    // Serializes the session's start and stop, so a stop cannot fall between a queued start's
    // check and the start itself.
    std::mutex m_sessionLock;
};
