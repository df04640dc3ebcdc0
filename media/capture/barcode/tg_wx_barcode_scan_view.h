#pragma once

// The page component's scan view: the plugin's scan view (tg_barcode_scan_view.h) as a plain
// view, with the same capture, overlay, sound and hits (scan_view_core.h), and an autostart
// mark. With autostart it captures from the moment it enters a superview; without, it waits
// with its preview hidden and its background colour (pbackGroundColor) shown, its capture
// hard-stopped, until the first resumeScan shows the preview and starts it. Its delegate hears
// its hits.
//
// Threading: main thread only. Lifetime: the view owns its delegate, which holds what it reports
// to weakly.

#include "media/capture/barcode/scan_view_core.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_view.h"

#include <memory>
#include <string>

class TGWXBarcodeScanView;

// What the page component's scan view tells of its hits, on the main thread.
class TGWXBarcodeScanViewDelegate {
public:
    virtual ~TGWXBarcodeScanViewDelegate() = default;
    virtual void captureResult(TGWXBarcodeScanView& view, Ref<BarcodeDecodeResult> const& result) = 0;
};

class TGWXBarcodeScanView : public uikit::UIView {
    OBJC_CLASS(TGWXBarcodeScanView, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<TGWXBarcodeScanView>&);
    static Ref<TGWXBarcodeScanView> viewWithFrame(CGRect frame);

    TGWXBarcodeScanView();
    ~TGWXBarcodeScanView() override;

    void setSoundToPlay(std::optional<std::string> const& fileURL) { m_core.setSoundToPlay(*this, fileURL); }
    void silence() { m_core.silence(); }
    avfoundation::SystemSoundID beepSound() const { return m_core.beepSound(); }
    void setVibrate(bool vibrate) { m_core.setVibrate(vibrate); }
    bool useVibrate() const { return m_core.useVibrate(); }
    bool scaning() const { return m_core.scaning(); }
    void setScaning(bool scaning) { m_core.setScaning(scaning); }
    bool autostart() const { return m_autostart; }
    void setAutostart(bool autostart) { m_autostart = autostart; }
    Ref<uikit::UIColor> pbackGroundColor() const { return m_pbackGroundColor; }
    void setPbackGroundColor(Ref<uikit::UIColor> color) { m_pbackGroundColor = std::move(color); }
    void setDelegate(std::shared_ptr<TGWXBarcodeScanViewDelegate> delegate) { m_delegate = std::move(delegate); }
    Ref<TGBarcodeCapture> capture() const { return m_core.capture(); }
    Ref<TGBarcodeOverlayView> overlayView() const { return m_core.overlayView(); }

    void pauseScan() { m_core.pauseScan(); }
    void resumeScan();
    void orientationChange() { m_core.orientationChange(); }

    void captureResult(Ref<TGBarcodeCapture> capture, Ref<BarcodeDecodeResult> result);

    void layoutSubviews() override;
    void willMoveToSuperview(Ref<uikit::UIView> superview) override;

private:
    ScanViewCore m_core;
    std::shared_ptr<TGWXBarcodeScanViewDelegate> m_delegate;
    bool m_autostart { false };
    Ref<uikit::UIColor> m_pbackGroundColor;
};
