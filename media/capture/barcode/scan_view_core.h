#pragma once

// What the two scan views (the plugin's TGBarcodeScanView and the page component's
// TGWXBarcodeScanView) share: the capture object with its preview layer, the overlay, the hit
// sound and the scanning marks, with the operations both run the same way. Each view owns one
// and hands it itself where the capture or the tree needs the view.
//
// The capture looks through the back camera with continuous auto focus, frames turned by the
// interface orientation (portrait 90, upside down 270, landscape right 0, landscape left 180
// degrees; other orientations change nothing); its scan window is the overlay's grown by 5
// points on every side. The orientation is read when the device turns and again when the
// interface has turned after it. A hit stops the capture, vibrates when asked and plays the
// sound if one loaded. Sounds load off the main thread: a hit before its sound has loaded plays
// none.
//
// Threading: main thread only.

#include "media/capture/barcode/barcode_decode_result.h"
#include "media/capture/barcode/tg_barcode_capture.h"
#include "media/capture/barcode/tg_barcode_overlay_view.h"
#include "platform/avfoundation/system_sound_services.h"
#include "platform/uikit/ui_view.h"

#include <cstdint>
#include <optional>
#include <string>

class ScanViewCore {
public:
    // A sound that did not load.
    static constexpr avfoundation::SystemSoundID kFailedSound = static_cast<avfoundation::SystemSoundID>(-1);

    ScanViewCore() = default;
    ~ScanViewCore();
    ScanViewCore(ScanViewCore const&) = delete;
    ScanViewCore& operator=(ScanViewCore const&) = delete;

    // Makes the capture and puts its preview and the overlay into the view.
    void setUp(uikit::UIView& view, Ref<TGBarcodeOverlayView> overlay);

    // A file URL or path loads the sound for the view in the background (kFailedSound when it
    // does not load or lasts longer than a system sound may); none keeps the sound there is.
    void setSoundToPlay(uikit::UIView& view, std::optional<std::string> const& fileURL);
    // Drops the sound, and one still loading: the next hit plays none.
    void silence();
    avfoundation::SystemSoundID beepSound() const { return m_beepSound; }

    void pauseScan();
    void resumeScan();
    void layout(uikit::UIView& view);
    void orientationChange();
    // Entering a superview: the view becomes the capture's delegate (which starts it) and hears
    // orientation changes. Leaving: neither.
    void enter(uikit::UIView& view);
    void leave(uikit::UIView& view);
    // The view's tree changes start the scan line and observe orientation; the page twin
    // without autostart uses these parts alone.
    void observeOrientation(uikit::UIView& view);

    // A hit from the capture; false for an empty result, which is ignored.
    bool hit(BarcodeDecodeResult const& result);

    bool scaning() const { return m_scaning; }
    void setScaning(bool scaning) { m_scaning = scaning; }
    bool needStartScan() const { return m_needStartScan; }
    void setNeedStartScan(bool need) { m_needStartScan = need; }
    bool useVibrate() const { return m_useVibrate; }
    void setVibrate(bool vibrate) { m_useVibrate = vibrate; }
    Ref<TGBarcodeCapture> const& capture() const { return m_capture; }
    Ref<TGBarcodeOverlayView> const& overlayView() const { return m_overlay; }

private:
    void disposeSound();

    avfoundation::SystemSoundID m_beepSound { 0 };
    // Which load may still set the sound: only the last one asked for.
    std::uint64_t m_soundLoad { 0 };
    bool m_scaning { false };
    bool m_needStartScan { false };
    bool m_useVibrate { true };
    bool m_observing { false };
    void const* m_observer { nullptr };
    Ref<TGBarcodeCapture> m_capture;
    Ref<TGBarcodeOverlayView> m_overlay;
};
