#pragma once

// The barcode plugin's scan view: a native page view of the runtime (TMBNView) showing its
// capture's camera picture under the overlay (scan_view_core.h). It captures and decodes from
// the moment it enters a superview until a hit, and again after resumeScan; leaving its
// superview stops the capture and the scan line. A hit vibrates, sounds and goes to the delegate.
//
// Besides what both scan views share it keeps, for the plugin, the frame whose page holds it and
// the snapshot options of its last start: a hit answers the path of its own start, never another
// view's. Its listeners are the plugin's (they live in the app's table of views).
//
// Threading: main thread only. Lifetime: the view owns its delegate, which holds what it reports
// to weakly.

#include "media/capture/barcode/scan_view_core.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_nview.h"

#include <memory>
#include <optional>
#include <string>

class TGBarcodeScanView;

// What a scan view tells of its hits, on the main thread.
class TGBarcodeScanViewDelegate {
public:
    virtual ~TGBarcodeScanViewDelegate() = default;
    virtual void captureResult(TGBarcodeScanView& view, Ref<BarcodeDecodeResult> const& result) = 0;
};

class TGBarcodeScanView : public TMBNView {
    OBJC_CLASS(TGBarcodeScanView, TMBNView)
public:
    static void defineMethods(objc::ClassBuilder<TGBarcodeScanView>&);

    TGBarcodeScanView();
    ~TGBarcodeScanView() override;

    using TMBNView::initWithFrame;
    // Runs the view's own set-up after the runtime's.
    Ref<TMBNView> initWithFrame(CGRect frame, foundation::Value::Dictionary options, Ref<TMBCoreAppFrame> context) override;

    void setSoundToPlay(std::optional<std::string> const& fileURL) { m_core.setSoundToPlay(*this, fileURL); }
    void silence() { m_core.silence(); }
    avfoundation::SystemSoundID beepSound() const { return m_core.beepSound(); }
    void setVibrate(bool vibrate) { m_core.setVibrate(vibrate); }
    bool vibrate() const { return m_core.useVibrate(); }
    bool useVibrate() const { return m_core.useVibrate(); }
    bool scaning() const { return m_core.scaning(); }
    void setScaning(bool scaning) { m_core.setScaning(scaning); }
    bool needStartScan() const { return m_core.needStartScan(); }
    void setDelegate(std::shared_ptr<TGBarcodeScanViewDelegate> delegate) { m_delegate = std::move(delegate); }
    Ref<TGBarcodeCapture> capture() const { return m_core.capture(); }
    Ref<TGBarcodeOverlayView> overlayView() const { return m_core.overlayView(); }

    std::string const& belongFrameId() const { return m_belongFrameId; }
    void setBelongFrameId(std::string id) { m_belongFrameId = std::move(id); }

    // The snapshot options of the view's last start.
    bool decodeImgWToFile() const { return m_decodeImgWToFile; }
    void setDecodeImgWToFile(bool keep) { m_decodeImgWToFile = keep; }
    std::optional<std::string> const& decodeImgPath() const { return m_decodeImgPath; }
    void setDecodeImgPath(std::optional<std::string> path) { m_decodeImgPath = std::move(path); }

    void pauseScan() { m_core.pauseScan(); }
    void resumeScan() { m_core.resumeScan(); }
    void orientationChange() { m_core.orientationChange(); }
    // The runtime's layout hook.
    void onLayout_();

    // From the capture, on the main thread.
    void captureResult(Ref<TGBarcodeCapture> capture, Ref<BarcodeDecodeResult> result);

    void layoutSubviews() override;
    void willMoveToSuperview(Ref<uikit::UIView> superview) override;

private:
    ScanViewCore m_core;
    std::shared_ptr<TGBarcodeScanViewDelegate> m_delegate;
    std::string m_belongFrameId;
    bool m_decodeImgWToFile { false };
    std::optional<std::string> m_decodeImgPath;
};
