/*
 * Runs the capture and overlay of a scan view on the main thread. setUp makes the capture and
 * overlay, and it must come before every other operation, since those use both without checking.
 * enter and leave attach and detach the view as capture delegate and orientation observer. layout
 * keeps the preview, the overlay and the scan window in step, and hit reacts to a decode. The hit
 * sound loads on a background runner, and a counter that each dispose raises lets only the newest
 * load's reply keep its sound.
 */
#include "media/capture/barcode/scan_view_core.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_url.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_application.h"
#include "runtime/plugin/background_work.h"

#include <memory>

using namespace uikit;

namespace {

constexpr double kPreviewScale = 5;
constexpr CGFloat kScanWindowGrowth = 5;
constexpr double kPortraitRotation = 90;

// A system sound made off the main thread, given back unless the view takes it.
class LoadedSound {
public:
    // A failed creation stores kFailedSound, so a load that failed can be told apart from no sound
    // yet, which is 0.
    explicit LoadedSound(std::string const& fileURL)
    {
        if (avfoundation::AudioServicesCreateSystemSoundID(fileURL, &m_id) != avfoundation::kAudioServicesNoError)
            m_id = ScanViewCore::kFailedSound;
    }
    ~LoadedSound()
    {
        // Only a real id is disposed: 0 means the sound was taken or never made, and kFailedSound
        // was never created.
        if (m_id != 0 && m_id != ScanViewCore::kFailedSound)
            avfoundation::AudioServicesDisposeSystemSoundID(m_id);
    }
    LoadedSound(LoadedSound const&) = delete;
    LoadedSound& operator=(LoadedSound const&) = delete;

    // Hands the id over and leaves 0 behind, so this destructor no longer disposes it; a sound
    // never taken is disposed when the last shared_ptr holding it goes.
    avfoundation::SystemSoundID take() { return std::exchange(m_id, 0); }

private:
    avfoundation::SystemSoundID m_id { 0 };
};

// Maps the status-bar orientation to the capture's rotation in degrees; any other value gives
// nothing, so the caller keeps the rotation it has.
std::optional<double> rotationOf(NSInteger orientation)
{
    switch (orientation) {
    case UIInterfaceOrientationPortrait:
        return 90;
    case UIInterfaceOrientationPortraitUpsideDown:
        return 270;
    case UIInterfaceOrientationLandscapeRight:
        return 0;
    case UIInterfaceOrientationLandscapeLeft:
        return 180;
    default:
        return std::nullopt;
    }
}

}

// Clearing the delegate stops any later frame from reaching the view; the observer is removed only
// if observeOrientation registered one and leave has not removed it.
ScanViewCore::~ScanViewCore()
{
    disposeSound();
    if (m_capture) {
        m_capture->stop();
        m_capture->setDelegate(nullptr);
    }
    if (m_observing)
        foundation::NSNotificationCenter::defaultCenter().removeObserver(m_observer);
}

void ScanViewCore::setUp(UIView& view, Ref<TGBarcodeOverlayView> overlay)
{
    VX_CHECK_MAIN_THREAD();
    m_capture = objc::make<TGBarcodeCapture>();
    m_capture->setCamera(m_capture->back());
    m_capture->setFocusMode(avfoundation::AVCaptureFocusModeContinuousAutoFocus);
    // A portrait default, which orientationChange just below replaces from the interface when it
    // can.
    m_capture->setRotation(kPortraitRotation);
    m_useVibrate = true;
    m_capture->setTransform(CGAffineTransformMakeScale(kPreviewScale, kPreviewScale));
    m_capture->layer()->setFrame(view.bounds());
    view.layer()->addSublayer(m_capture->layer());
    orientationChange();
    m_overlay = std::move(overlay);
    m_overlay->setFrame(view.bounds());
    view.addSubview(m_overlay);
}

void ScanViewCore::setSoundToPlay(UIView& view, std::optional<std::string> const& fileURL)
{
    VX_CHECK_MAIN_THREAD();
    // No URL leaves the current sound in place; otherwise disposeSound drops the old sound first
    // and raises m_soundLoad, and the reply compares against that raised value.
    if (!fileURL)
        return;
    disposeSound();
    // Decoding a file takes long: never on the main thread. The core lives as long as its view,
    // whose going drops the reply (and with it the sound).
    runtime::runInBackground(&view, runtime::BackgroundRunner::Concurrent,
        [fileURL = *fileURL] { return std::make_shared<LoadedSound>(fileURL); },
        [this, load = m_soundLoad](UIView&, std::shared_ptr<LoadedSound> const& sound) {
            // Example: the first set raises the counter to 1 and the reply captures 1; a silence
            // before the reply raises it to 2, so the reply is ignored and the LoadedSound
            // disposes its own sound.
            if (load == m_soundLoad)
                m_beepSound = sound->take();
        });
}

void ScanViewCore::silence()
{
    VX_CHECK_MAIN_THREAD();
    disposeSound();
}

void ScanViewCore::disposeSound()
{
    // Raised even when there is no sound, so a load still in flight is cancelled too.
    ++m_soundLoad;
    if (m_beepSound != 0 && m_beepSound != kFailedSound)
        avfoundation::AudioServicesDisposeSystemSoundID(m_beepSound);
    m_beepSound = 0;
}

void ScanViewCore::pauseScan()
{
    VX_CHECK_MAIN_THREAD();
    // Clearing the flag keeps a later layout from starting the scan line again while paused.
    m_needStartScan = false;
    m_overlay->stopScanline();
    m_capture->stop();
}

void ScanViewCore::resumeScan()
{
    VX_CHECK_MAIN_THREAD();
    // The next layout starts the scan line once more, after it has updated the frames and the scan
    // window.
    m_needStartScan = true;
    m_overlay->startScanline();
    m_capture->start();
}

void ScanViewCore::layout(UIView& view)
{
    VX_CHECK_MAIN_THREAD();
    m_capture->layer()->setFrame(view.bounds());
    m_overlay->setFrame(view.bounds());
    // Negative insets grow the overlay's crop rect: a 200x200 rect at (60,100) becomes 210x210 at
    // (55,95).
    m_capture->setScanRect(CGRectInset(m_overlay->cropRect(), -kScanWindowGrowth, -kScanWindowGrowth));
    if (m_needStartScan) {
        m_overlay->startScanline();
        m_needStartScan = false;
    }
}

void ScanViewCore::orientationChange()
{
    VX_CHECK_MAIN_THREAD();
    auto application = UIApplication::sharedApplication();
    // Without an application or a known orientation, the rotation stays as it was.
    if (!application)
        return;
    auto const orientation = application->statusBarOrientation();
    auto const rotation = rotationOf(orientation);
    if (!rotation)
        return;
    m_capture->setVideoOrientation(orientation);
    m_capture->setRotation(*rotation);
}

void ScanViewCore::observeOrientation(UIView& view)
{
    VX_CHECK_MAIN_THREAD();
    // A second registration would run each orientation callback twice; leave clears the flag so a
    // later enter can register again.
    if (m_observing)
        return;
    m_observing = true;
    m_observer = &view;
    // The view is held weakly, so a notification that arrives after the view has gone does
    // nothing.
    auto follow = [view = Weak<UIView>(&view), this](foundation::NSNotification const&) {
        if (view.lock())
            orientationChange();
    };
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    center.addObserver(m_observer, UIDeviceOrientationDidChangeNotification, nullptr, follow);
    // The device turns before the interface does: read the interface's orientation again once it
    // has turned, or frames stay turned for the one before.
    center.addObserver(m_observer, UIApplicationDidChangeStatusBarOrientationNotification, nullptr, follow);
}

void ScanViewCore::enter(UIView& view)
{
    VX_CHECK_MAIN_THREAD();
    m_overlay->startScanline();
    m_needStartScan = true;
    m_capture->setDelegate(Ref<NSObject>(&view));
    observeOrientation(view);
}

void ScanViewCore::leave(UIView&)
{
    VX_CHECK_MAIN_THREAD();
    m_overlay->stopScanline();
    m_capture->setDelegate(nullptr);
    if (m_observing)
        foundation::NSNotificationCenter::defaultCenter().removeObserver(m_observer);
    m_observing = false;
}

bool ScanViewCore::hit(BarcodeDecodeResult const& result)
{
    VX_CHECK_MAIN_THREAD();
    // An empty text is ignored without stopping the capture, so scanning goes on.
    if (result.text().empty())
        return false;
    // The capture stops before any feedback; only resumeScan, or the capture's own start, runs it
    // again.
    m_capture->stop();
    if (m_useVibrate)
        avfoundation::AudioServicesPlaySystemSound(avfoundation::kSystemSoundID_Vibrate);
    if (m_beepSound != 0 && m_beepSound != kFailedSound)
        avfoundation::AudioServicesPlaySystemSound(m_beepSound);
    return true;
}
