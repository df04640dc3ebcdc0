/*
 * Wires the plugin's scan view to the shared scan core. After the runtime's initWithFrame, the
 * core is set up with a plain overlay. Layout, superview moves and capture results are then passed
 * to the core. A result reaches the delegate only when the core's hit accepts it.
 */
#include "media/capture/barcode/tg_barcode_scan_view.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGBarcodeScanView)

void TGBarcodeScanView::defineMethods(objc::ClassBuilder<TGBarcodeScanView>& b)
{
    b.method("pauseScan", &TGBarcodeScanView::pauseScan);
    b.method("resumeScan", &TGBarcodeScanView::resumeScan);
    b.method("onLayout_", &TGBarcodeScanView::onLayout_);
    b.method("orientationChange", &TGBarcodeScanView::orientationChange);
    b.method("captureResult:result:", &TGBarcodeScanView::captureResult);
    b.property("vibrate", &TGBarcodeScanView::vibrate, &TGBarcodeScanView::setVibrate);
    b.property("scaning", &TGBarcodeScanView::scaning, &TGBarcodeScanView::setScaning);
    b.method("capture", &TGBarcodeScanView::capture);
    b.method("overlayView", &TGBarcodeScanView::overlayView);
}

TGBarcodeScanView::TGBarcodeScanView() = default;

TGBarcodeScanView::~TGBarcodeScanView() = default;

Ref<TMBNView> TGBarcodeScanView::initWithFrame(CGRect frame, foundation::Value::Dictionary options, Ref<TMBCoreAppFrame> context)
{
    TMBNView::initWithFrame(frame, std::move(options), std::move(context));
    m_core.setUp(*this, objc::make<TGBarcodeOverlayView>());
    return Ref<TMBNView>(this);
}

void TGBarcodeScanView::onLayout_()
{
    VX_CHECK_MAIN_THREAD();
    // Only marks a start as needed; the core acts on it.
    m_core.setNeedStartScan(true);
}

void TGBarcodeScanView::captureResult(Ref<TGBarcodeCapture>, Ref<BarcodeDecodeResult> result)
{
    VX_CHECK_MAIN_THREAD();
    // Null results and results the core refuses end here without a report.
    if (!result || !m_core.hit(*result))
        return;
    // Held: the delegate's report may close the view.
    Ref<TGBarcodeScanView> const self(this);
    // The local copy keeps the delegate alive even if its report replaces it.
    if (auto delegate = m_delegate)
        delegate->captureResult(*this, result);
}

void TGBarcodeScanView::layoutSubviews()
{
    // Before set-up there is no capture, so layout and superview moves are ignored.
    if (m_core.capture())
        m_core.layout(*this);
}

void TGBarcodeScanView::willMoveToSuperview(Ref<uikit::UIView> superview)
{
    VX_CHECK_MAIN_THREAD();
    if (!m_core.capture())
        return;
    // Entering a superview starts the capture through the core; leaving stops it.
    if (superview)
        m_core.enter(*this);
    else
        m_core.leave(*this);
}
