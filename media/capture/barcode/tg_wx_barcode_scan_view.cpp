/*
 * Drives the page component's scan view over the shared core and adds the autostart gate.
 * viewWithFrame builds the view with the WX overlay. willMoveToSuperview either enters the core or
 * parks the capture hard-stopped and hidden. The first resumeScan unparks it and sets autostart.
 * Hits, layout and leaving a superview go to the core as in the plugin's view.
 */
#include "media/capture/barcode/tg_wx_barcode_scan_view.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGWXBarcodeScanView)

void TGWXBarcodeScanView::defineMethods(objc::ClassBuilder<TGWXBarcodeScanView>& b)
{
    b.method("pauseScan", &TGWXBarcodeScanView::pauseScan);
    b.method("resumeScan", &TGWXBarcodeScanView::resumeScan);
    b.method("orientationChange", &TGWXBarcodeScanView::orientationChange);
    b.method("captureResult:result:", &TGWXBarcodeScanView::captureResult);
    b.property("scaning", &TGWXBarcodeScanView::scaning, &TGWXBarcodeScanView::setScaning);
    b.property("autostart", &TGWXBarcodeScanView::autostart, &TGWXBarcodeScanView::setAutostart);
    b.method("capture", &TGWXBarcodeScanView::capture);
    b.method("overlayView", &TGWXBarcodeScanView::overlayView);
}

Ref<TGWXBarcodeScanView> TGWXBarcodeScanView::viewWithFrame(CGRect frame)
{
    auto view = objc::make<TGWXBarcodeScanView>();
    view->setFrame(frame);
    view->m_core.setUp(*view, objc::make<TGWXBarcodeOverlayView>());
    return view;
}

TGWXBarcodeScanView::TGWXBarcodeScanView() = default;

TGWXBarcodeScanView::~TGWXBarcodeScanView() = default;

void TGWXBarcodeScanView::resumeScan()
{
    VX_CHECK_MAIN_THREAD();
    m_core.setNeedStartScan(true);
    // The unparking runs once: setting autostart sends later resumes, and later superview entries,
    // down the plain path.
    if (!m_autostart) {
        capture()->setHardStop(false);
        capture()->layer()->setHidden(false);
        overlayView()->setNeedsDisplay();
        m_autostart = true;
    }
    // The scan line and the capture restart on every resume, parked or not.
    overlayView()->startScanline();
    capture()->start();
}

void TGWXBarcodeScanView::captureResult(Ref<TGBarcodeCapture>, Ref<BarcodeDecodeResult> result)
{
    VX_CHECK_MAIN_THREAD();
    // Null results and results the core refuses end here without a report.
    if (!result || !m_core.hit(*result))
        return;
    // Held: the delegate's report may close the view.
    Ref<TGWXBarcodeScanView> const self(this);
    // The local copy keeps the delegate alive even if its report replaces it.
    if (auto delegate = m_delegate)
        delegate->captureResult(*this, result);
}

void TGWXBarcodeScanView::layoutSubviews()
{
    if (m_core.capture())
        m_core.layout(*this);
}

void TGWXBarcodeScanView::willMoveToSuperview(Ref<uikit::UIView> superview)
{
    VX_CHECK_MAIN_THREAD();
    if (!m_core.capture())
        return;
    // Leaving a superview stops through the core whatever autostart says.
    if (!superview) {
        m_core.leave(*this);
        return;
    }
    if (m_autostart) {
        m_core.enter(*this);
        return;
    }
    // Waits for its first start: the capture hears nothing and shows nothing until then.
    // A new delegate clears the hard stop and starts the capture: stop it hard after.
    capture()->setDelegate(Ref<NSObject>(this));
    capture()->hard_stop();
    capture()->layer()->setHidden(true);
    // The background colour stands in for the hidden preview while parked.
    setBackgroundColor(m_pbackGroundColor);
    // Orientation is still observed while parked.
    m_core.observeOrientation(*this);
}
