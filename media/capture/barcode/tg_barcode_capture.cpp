/*
 * Runs the camera for a scan view. It uses an AVCaptureSession with one camera input and a BGRA
 * video output whose frames arrive on m_captureQueue, plus a preview layer whose order-in and
 * order-out actions tell it when it is on screen. start, stop and startOrStop decide from the
 * delegate, the on-screen flag and the debug layers whether the session runs; session starts are
 * queued on a background runner and checked again under m_sessionLock. On the capture queue,
 * captureOutput copies the settings under m_lock, crops the frame to the scan window and decodes
 * it. On a hit it stops the session, writes any snapshot and posts the result to the delegate
 * through runLater.
 */
#include "media/capture/barcode/tg_barcode_capture.h"

#include "media/capture/barcode/barcode_decoder.h"
#include "media/capture/barcode/barcode_decoding_operations.h"
#include "media/capture/barcode/hybrid_binarizer.h"
#include "media/capture/barcode/luminance_picture.h"
#include "media/capture/barcode/scan_frame.h"
#include "platform/dispatch/queue.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/image/png_codec.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/optional_send.h"
#include "platform/uikit/ca_transaction.h"
#include "platform/uikit/cg_image.h"
#include "platform/uikit/cg_geometry.h"
#include "runtime/plugin/background_work.h"
#include "runtime/plugin/main_thread_work.h"

OBJC_DEFINE_CLASS(TGBarcodeCapture)

using namespace avfoundation;

namespace {

// Focus and torch change only under the device's lock.
template<class Change>
void underLock(AVCaptureDevice& device, Change change)
{
    device.lockForConfiguration();
    change();
    device.unlockForConfiguration();
}

}

// Registers the selectors the scan view, AVFoundation's sample-buffer delivery and the layer
// action lookup call on this object, plus the shared decoding operations.
void TGBarcodeCapture::defineMethods(objc::ClassBuilder<TGBarcodeCapture>& b)
{
    b.method("back", &TGBarcodeCapture::back);
    b.method("front", &TGBarcodeCapture::front);
    b.method("camera", &TGBarcodeCapture::camera);
    b.method("setCamera:", &TGBarcodeCapture::setCamera);
    b.method("focusMode", &TGBarcodeCapture::focusMode);
    b.method("setFocusMode:", &TGBarcodeCapture::setFocusMode);
    b.method("torch", &TGBarcodeCapture::torch);
    b.method("setTorch:", &TGBarcodeCapture::setTorch);
    b.method("setRotation:", &TGBarcodeCapture::setRotation);
    b.method("setAutoDecodeCharset:", &TGBarcodeCapture::setAutoDecodeCharset);
    b.method("setScanRect:", &TGBarcodeCapture::setScanRect);
    b.method("setInvert:", &TGBarcodeCapture::setInvert);
    b.method("setMirror:", &TGBarcodeCapture::setMirror);
    b.method("transform", &TGBarcodeCapture::transform);
    b.method("setTransform:", &TGBarcodeCapture::setTransform);
    b.method("layer", &TGBarcodeCapture::layer);
    b.method("setVideoOrientation:", &TGBarcodeCapture::setVideoOrientation);
    b.method("delegate", &TGBarcodeCapture::delegate);
    b.method("setDelegate:", &TGBarcodeCapture::setDelegate);
    b.method("start", &TGBarcodeCapture::start);
    b.method("stop", &TGBarcodeCapture::stop);
    b.method("hard_stop", &TGBarcodeCapture::hard_stop);
    b.method("setHardStop:", &TGBarcodeCapture::setHardStop);
    b.method("running", &TGBarcodeCapture::running);
    b.method("actionForLayer:forKey:", &TGBarcodeCapture::actionForLayerForKey);
    b.method("runActionForKey:object:arguments:", &TGBarcodeCapture::runActionForKey);
    b.method("captureOutput:didOutputSampleBuffer:fromConnection:", &TGBarcodeCapture::captureOutput);
    b.method("luminanceLayer", &TGBarcodeCapture::luminanceLayer);
    b.method("setLuminanceLayer:", &TGBarcodeCapture::setLuminanceLayer);
    b.method("binaryLayer", &TGBarcodeCapture::binaryLayer);
    b.method("setBinaryLayer:", &TGBarcodeCapture::setBinaryLayer);
    media::barcode::defineDecodingOperations(b);
    b.classMethod("createRotatedImage:degrees:", &media::barcode::DecodingOperations::createRotatedImage);
}

// Each capture gets its own serial queue, so its frames are handled one at a time.
TGBarcodeCapture::TGBarcodeCapture() : TGBarcodeCapture(std::make_shared<dispatch::SerialQueue>()) { }

// makeOutput hands this queue to the video output for frame delivery.
TGBarcodeCapture::TGBarcodeCapture(std::shared_ptr<dispatch::Queue> captureQueue) : m_captureQueue(std::move(captureQueue)) { }

TGBarcodeCapture::~TGBarcodeCapture()
{
    // A capture whose session was never made has nothing to tear down; otherwise every input and
    // output is detached after stopping.
    if (!m_session)
        return;
    m_session->stopRunning();
    auto const inputs = m_session->inputs();
    for (unsigned long n = 0; n < inputs->count(); ++n)
        m_session->removeInput(objc::ref_cast<AVCaptureInput>(inputs->objectAtIndex(n)));
    auto const outputs = m_session->outputs();
    for (unsigned long n = 0; n < outputs->count(); ++n)
        m_session->removeOutput(objc::ref_cast<AVCaptureOutput>(outputs->objectAtIndex(n)));
}

// Settings.

void TGBarcodeCapture::setCamera(std::int32_t camera)
{
    // A new camera drops the device and its index so replaceInput searches again by position. The
    // swap happens in one configuration block only when a session exists; otherwise session()
    // picks the camera when first made.
    if (camera == m_camera)
        return;
    m_camera = camera;
    m_captureDevice = nullptr;
    m_captureDeviceIndex = -1;
    if (m_session) {
        m_session->beginConfiguration();
        replaceInput();
        m_session->commitConfiguration();
    }
}

void TGBarcodeCapture::setFocusMode(std::int64_t mode)
{
    auto const& device = m_captureDevice;
    // Without a device, or with a mode unsupported or already set, m_focusMode keeps its old
    // value, which replaceInput applies to the next device.
    if (!device || !device->isFocusModeSupported(mode) || device->focusMode() == mode)
        return;
    m_focusMode = mode;
    underLock(*device, [&] { device->setFocusMode(mode); });
}

void TGBarcodeCapture::setTorch(bool torch)
{
    auto const mode = torch ? AVCaptureTorchModeOn : AVCaptureTorchModeOff;
    auto const& device = m_captureDevice;
    if (!device || !device->isTorchModeSupported(mode) || device->torchMode() == mode)
        return;
    // Recorded only after the device passed the checks, so it tracks the last mode actually set.
    m_torch = torch;
    underLock(*device, [&] { device->setTorchMode(mode); });
}

void TGBarcodeCapture::setRotation(double degrees)
{
    // Frame settings are guarded by m_lock because captureOutput reads them on the capture queue.
    std::lock_guard lock(m_lock);
    m_settings.rotation = degrees;
}

double TGBarcodeCapture::rotation() const
{
    std::lock_guard lock(m_lock);
    return m_settings.rotation;
}

CGRect TGBarcodeCapture::scanRect() const
{
    std::lock_guard lock(m_lock);
    return m_settings.scanRect;
}

void TGBarcodeCapture::setHints(std::optional<media::barcode::BarcodeHints> hints)
{
    std::lock_guard lock(m_lock);
    m_settings.hints = std::move(hints);
}

void TGBarcodeCapture::setAutoDecodeCharset(bool autoDecode)
{
    std::lock_guard lock(m_lock);
    m_settings.autoDecodeCharset = autoDecode;
}

void TGBarcodeCapture::setScanRect(CGRect rect)
{
    {
        std::lock_guard lock(m_lock);
        m_settings.scanRect = rect;
    }
    // A view sets the window as it lays its preview out: the layer's size goes with it.
    readLayerSize();
}

void TGBarcodeCapture::setCaptureToFilename(std::optional<std::string> path)
{
    // Arms a one-shot snapshot; writeSnapshot takes the path out, so each start that wants one
    // must set it again.
    std::lock_guard lock(m_lock);
    m_captureToFilename = std::move(path);
}

void TGBarcodeCapture::setInvert(bool invert)
{
    std::lock_guard lock(m_lock);
    m_settings.invert = invert;
}

void TGBarcodeCapture::setTransform(CGAffineTransform transform)
{
    // Stored for a layer not yet made; layer() applies it on creation.
    m_transform = transform;
    if (m_layer)
        m_layer->setAffineTransform(transform);
}

Ref<AVCaptureVideoPreviewLayer> TGBarcodeCapture::layer()
{
    // Made lazily, which also makes the session. The capture becomes the layer's delegate so the
    // order-in and order-out actions reach actionForLayerForKey.
    if (!m_layer) {
        m_layer = AVCaptureVideoPreviewLayer::layerWithSession(session());
        m_layer->setAffineTransform(m_transform);
        m_layer->setDelegate(Ref<NSObject>(this));
        m_layer->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
    }
    return m_layer;
}

void TGBarcodeCapture::setVideoOrientation(std::int64_t orientation)
{
    // Calling layer() makes the layer and session if needed; the layer size is reread even when
    // the orientation is unsupported.
    auto const connection = layer()->connection();
    if (connection && connection->isVideoOrientationSupported())
        connection->setVideoOrientation(orientation);
    readLayerSize();
}

void TGBarcodeCapture::readLayerSize()
{
    if (!m_layer)
        return;
    // The frame is read outside m_lock and stored under it, giving the capture queue the size and
    // origin used to map the scan window; without a layer the old values stay.
    auto const frame = m_layer->frame();
    std::lock_guard lock(m_lock);
    m_settings.layerSize = frame.size;
    m_settings.layerOrigin = frame.origin;
}

Ref<uikit::UIImage> TGBarcodeCapture::lastScannedImage() const
{
    // The picture of the most recent frame that was cropped, whether or not it decoded.
    std::lock_guard lock(m_lock);
    return m_lastScannedImage;
}

// The session.

Ref<AVCaptureSession> TGBarcodeCapture::session()
{
    // First use attaches the input inside one configuration block; the output is added separately
    // by makeOutput.
    if (!m_session) {
        m_session = objc::make<AVCaptureSession>();
        m_session->beginConfiguration();
        replaceInput();
        m_session->commitConfiguration();
    }
    return m_session;
}

void TGBarcodeCapture::replaceInput()
{
    // Needs m_session; both callers call it between beginConfiguration and commitConfiguration.
    if (m_input) {
        m_session->removeInput(m_input);
        m_input = nullptr;
    }
    if (!m_captureDevice) {
        auto const devices = AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo);
        // Only back() selects the back position; any other value looks for a front camera.
        auto const wanted = m_camera == back() ? AVCaptureDevicePositionBack : AVCaptureDevicePositionFront;
        // A negative index means search by position and remember the match; a kept index reuses
        // that slot when the device list still has it.
        if (m_captureDeviceIndex < 0) {
            for (unsigned long n = 0; n < devices->count(); ++n) {
                auto device = objc::ref_cast<AVCaptureDevice>(devices->objectAtIndex(n));
                if (device && device->position() == wanted) {
                    m_captureDevice = device;
                    m_captureDeviceIndex = std::int32_t(n);
                    break;
                }
            }
        } else if (static_cast<unsigned long>(m_captureDeviceIndex) < devices->count()) {
            m_captureDevice = objc::ref_cast<AVCaptureDevice>(devices->objectAtIndex(m_captureDeviceIndex));
        }
        // With no match, such as a front camera asked for where only a back one exists, the system
        // default video device is used.
        if (!m_captureDevice)
            m_captureDevice = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    }
    // No input (no camera, no permission) leaves a session that sees nothing.
    m_input = AVCaptureDeviceInput::deviceInputWithDeviceError(m_captureDevice, nullptr);
    // The stored focus mode is applied to each new device that supports it, so a camera switch
    // keeps it.
    if (m_captureDevice && m_captureDevice->isFocusModeSupported(m_focusMode))
        underLock(*m_captureDevice, [&] { m_captureDevice->setFocusMode(m_focusMode); });
    if (m_input) {
        m_session->setSessionPreset(m_sessionPreset);
        m_session->addInput(m_input);
    }
}

void TGBarcodeCapture::makeOutput()
{
    // Made once. Frames come as 32-bit BGRA, late frames are dropped rather than queued, and
    // delivery is on m_captureQueue.
    if (m_output)
        return;
    m_output = objc::make<AVCaptureVideoDataOutput>();
    m_output->setVideoSettings(foundation::NSDictionary::create({ { kCVPixelBufferPixelFormatTypeKey,
        foundation::NSNumber::numberWithUnsignedInt(kCVPixelFormatType_32BGRA) } }));
    m_output->setAlwaysDiscardsLateVideoFrames(true);
    m_output->setSampleBufferDelegate(Ref<NSObject>(this), m_captureQueue);
    session()->addOutput(m_output);
}

// Starting and stopping.

Ref<NSObject> TGBarcodeCapture::delegate() const
{
    std::lock_guard lock(m_lock);
    return m_delegate.lock();
}

void TGBarcodeCapture::setDelegate(Ref<NSObject> delegate)
{
    {
        std::lock_guard lock(m_lock);
        m_delegate = Weak<NSObject>(delegate.get());
    }
    // A new delegate clears a hard stop before startOrStop; clearing the delegate can stop the
    // session when the layer is off screen.
    if (delegate)
        m_hardStop = false;
    startOrStop();
}

Ref<uikit::CALayer> TGBarcodeCapture::luminanceLayer() const { return m_luminanceLayer; }
Ref<uikit::CALayer> TGBarcodeCapture::binaryLayer() const { return m_binaryLayer; }

void TGBarcodeCapture::setLuminanceLayer(Ref<uikit::CALayer> layer)
{
    m_luminanceLayer = std::move(layer);
    std::lock_guard lock(m_lock);
    // Only whether a layer exists is shared with the capture queue; the layer itself stays on the
    // main side.
    m_settings.luminanceLayer = bool(m_luminanceLayer);
}

void TGBarcodeCapture::setBinaryLayer(Ref<uikit::CALayer> layer)
{
    m_binaryLayer = std::move(layer);
    std::lock_guard lock(m_lock);
    m_settings.binaryLayer = bool(m_binaryLayer);
}

bool TGBarcodeCapture::hasDebugLayer() const { return m_luminanceLayer || m_binaryLayer; }

void TGBarcodeCapture::showOnDebugLayer(bool binary, Ref<uikit::CGImage> picture)
{
    if (!picture)
        return;
    // Called from the capture queue; the layer is looked up again when the work runs, so a layer
    // removed meanwhile gets nothing.
    runtime::runLater(this, [binary, picture](TGBarcodeCapture& capture) {
        if (auto layer = binary ? capture.binaryLayer() : capture.luminanceLayer())
            layer->setContents(uikit::UIImage::imageWithCGImage(picture, 1, uikit::UIImageOrientationUp));
    });
}

void TGBarcodeCapture::start()
{
    // A hard stop refuses starts until setHardStop(false) or a new delegate.
    if (m_hardStop)
        return;
    // The output is made only when something consumes frames; a preview-only start runs the
    // session without it.
    if (delegate() || hasDebugLayer())
        makeOutput();
    readLayerSize();
    // Set before the queued start, which checks it again, so a stop in between leaves the camera
    // off.
    m_running = true;
    if (!session()->isRunning())
        queueSessionStart();
}

void TGBarcodeCapture::queueSessionStart()
{
    // Holds the capture weakly and the session strongly; a capture gone before the work runs
    // starts nothing.
    runtime::post(runtime::BackgroundRunner::Concurrent, [self = Weak<TGBarcodeCapture>(this), session = m_session] {
        auto capture = self.lock();
        if (!capture)
            return;
        std::lock_guard lock(capture->m_sessionLock);
        // A stop since the start was asked for leaves the camera off.
        if (capture->m_running)
            session->startRunning();
    });
}

void TGBarcodeCapture::stop()
{
    if (!m_running)
        return;
    stopSession();
}

void TGBarcodeCapture::stopSession()
{
    // m_sessionLock is the lock queueSessionStart and a hit in captureOutput also take, so starts,
    // stops and hits do not interleave.
    std::lock_guard lock(m_sessionLock);
    if (m_session && m_session->isRunning())
        m_session->stopRunning();
    m_running = false;
}

void TGBarcodeCapture::hard_stop()
{
    m_hardStop = true;
    stop();
}

void TGBarcodeCapture::setHardStop(bool hardStop)
{
    m_hardStop = hardStop;
}

void TGBarcodeCapture::startOrStop()
{
    bool const hasDelegate = bool(delegate());
    // Starts when frames are wanted but it isn't running, or when the output is still missing
    // though now wanted. For instance, an on-screen preview started without a delegate has
    // m_running true but no m_output; gaining a delegate runs start() again to make the output.
    if ((!m_running && (hasDelegate || m_onScreen)) || (!m_output && (hasDelegate || (m_onScreen && hasDebugLayer()))))
        start();
    // Stops only when neither a delegate nor visibility keeps it running.
    if (m_running && !hasDelegate && !m_onScreen)
        stop();
}

Ref<NSObject> TGBarcodeCapture::actionForLayerForKey(Ref<uikit::CALayer>, std::string key)
{
    // Only the order-in and order-out keys are answered, with this object and zero animation
    // duration; other keys return nil.
    if (key != uikit::kCAOnOrderIn && key != uikit::kCAOnOrderOut)
        return nullptr;
    uikit::CATransaction::setAnimationDuration(0);
    return Ref<NSObject>(this);
}

void TGBarcodeCapture::runActionForKey(std::string key, Ref<NSObject>, Ref<NSObject>)
{
    bool const orderIn = key == uikit::kCAOnOrderIn;
    if (!orderIn && key != uikit::kCAOnOrderOut)
        return;
    // A positive counter swallows the next order event of its kind; with an order-in skip of 1,
    // the next insertion passes without changing m_onScreen.
    auto& skip = orderIn ? m_orderInSkip : m_orderOutSkip;
    if (skip > 0) {
        --skip;
        return;
    }
    m_onScreen = orderIn;
    readLayerSize();
    startOrStop();
}

// Frames, on the capture queue.

void TGBarcodeCapture::captureOutput(Ref<AVCaptureOutput>, Ref<CMSampleBuffer> frame, Ref<AVCaptureConnection>)
{
    // Runs on the capture queue; frames after a stop or a hit are dropped here.
    if (!m_running || !frame)
        return;
    // The first frame posts captureCameraIsReady: to the delegate, if it answers that selector.
    if (!m_cameraIsReady.exchange(true)) {
        runtime::runLater(this, [](TGBarcodeCapture& capture) {
            objc::sendIfResponds(capture.delegate().get(), "captureCameraIsReady:", Ref<TGBarcodeCapture>(&capture));
        });
    }
    // Settings, the snapshot request and the delegate are taken in one locked copy so the whole
    // frame sees consistent values.
    FrameSettings settings;
    bool snapshot = false;
    Ref<NSObject> listener;
    {
        std::lock_guard lock(m_lock);
        settings = m_settings;
        snapshot = m_captureToFilename.has_value();
        listener = m_delegate.lock();
    }
    bool const hasDelegate = bool(listener);
    // The delegate reference is dropped at once so frame work doesn't keep it alive.
    listener = nullptr;
    auto const& pixels = frame->imageBuffer();
    bool const debugLayers = settings.luminanceLayer || settings.binaryLayer;
    // A frame nobody uses (no snapshot, delegate or debug layer) or one without pixels is skipped.
    if ((!snapshot && !hasDelegate && !debugLayers) || !pixels || pixels->width() <= 0 || pixels->height() <= 0)
        return;
    // Refused before any of its pixels are copied.
    if (std::uint64_t(pixels->width()) * std::uint64_t(pixels->height()) > m_maxFramePixels)
        return;

    // The window is in the coordinates the layer's frame is in; a layer moved or scaled (a scan
    // view zooms its preview) shows the frame from its own origin.
    CGRect window = settings.scanRect;
    // An empty window passes unchanged; otherwise it is shifted into layer coordinates, so a
    // window at (50, 100) with the layer at (0, 64) becomes (50, 36).
    if (!uikit::CGRectIsEmpty(window)) {
        window.origin.x -= settings.layerOrigin.x;
        window.origin.y -= settings.layerOrigin.y;
    }
    // Receives the rotation, the shifted window and the layer size.
    auto const picture = media::barcode::scanWindowPicture(*pixels, settings.rotation, window, settings.layerSize);
    if (!picture)
        return;
    auto const scanned = uikit::UIImage::imageWithCGImage(picture, 1, uikit::UIImageOrientationUp);
    {
        std::lock_guard lock(m_lock);
        // Stored even when nothing decodes, so a snapshot-only capture still has a picture.
        m_lastScannedImage = scanned;
    }
    if (!hasDelegate && !debugLayers)
        return;

    // One luminance picture serves the reader and the binarizer; the detector reads the
    // binarizer's picture, whose even surfaces are plain white, so sensor noise costs it little.
    auto const& bitmap = picture->bitmap();
    auto luminance = media::barcode::luminanceOf({ bitmap.pixels.data(), bitmap.width, bitmap.height, int(bitmap.stride()) });
    if (settings.luminanceLayer)
        showOnDebugLayer(false, media::barcode::imageOfLuminance(luminance));
    if (!hasDelegate && !settings.binaryLayer)
        return;
    // Inverted after the luminance layer is shown, so that layer shows the camera's values while
    // the binary layer and the decoders see the inverted ones.
    if (settings.invert)
        media::barcode::invert(luminance);
    std::optional<media::barcode::LuminancePicture> binary;
    if (settings.binaryLayer) {
        binary = media::barcode::binaryPictureOf(luminance);
        showOnDebugLayer(true, media::barcode::imageOfLuminance(*binary));
    }
    if (!hasDelegate)
        return;
    auto const* hints = settings.hints ? &*settings.hints : nullptr;
    auto result = media::barcode::decodeWithLuminance(luminance, hints, settings.autoDecodeCharset);
    // When the main decoder finds nothing, the QR reader tries the binarized picture, reusing the
    // debug one if made; its text answers as a QR code result.
    if (!result) {
        if (!binary)
            binary = media::barcode::binaryPictureOf(luminance);
        auto text = media::barcode::scQRReaderForLuminance(*binary);
        if (text.empty())
            return;
        result = BarcodeDecodeResult::resultWithText(std::move(text), media::barcode::kQRCodeFormat);
    }
    // One result per start: a stop meanwhile, or another hit, takes it.
    {
        std::lock_guard lock(m_sessionLock);
        // Only the first to clear the flag delivers; a later hit, or one after a stop, returns
        // here.
        if (!m_running.exchange(false))
            return;
        if (m_session && m_session->isRunning())
            m_session->stopRunning();
    }
    // The snapshot is the cropped picture, written after the session has stopped.
    writeSnapshot(scanned);
    deliver(std::move(result));
}

void TGBarcodeCapture::writeSnapshot(Ref<uikit::UIImage> const& picture)
{
    std::optional<std::string> path;
    {
        std::lock_guard lock(m_lock);
        // Swapping takes the path out so it is written at most once; no path or no picture writes
        // nothing, and a failed encode or write is ignored.
        path.swap(m_captureToFilename);
    }
    if (!path || !picture)
        return;
    if (auto png = TGZEncodePNG(picture->bitmap()))
        (void)foundation::NSFileManager::defaultManager().writeFileAtomically(*path, *png);
}

void TGBarcodeCapture::deliver(Ref<BarcodeDecodeResult> result)
{
    // A delegate gone by the time the posted work runs receives nothing.
    runtime::runLater(this, [result](TGBarcodeCapture& capture) {
        if (auto delegate = capture.delegate())
            objc::send(delegate.get(), "captureResult:result:", Ref<TGBarcodeCapture>(&capture), result);
    });
}
