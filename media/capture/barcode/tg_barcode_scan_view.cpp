#include "media/capture/barcode/tg_barcode_scan_view.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"

OBJC_DEFINE_CLASS(TGBarcodeScanView)

void TGBarcodeScanView::defineMethods(objc::ClassBuilder<TGBarcodeScanView>& b)
{
    b.method("pauseScan", &TGBarcodeScanView::pauseScan);
    b.method("resumeScan", &TGBarcodeScanView::resumeScan);
    b.method("clearListener", &TGBarcodeScanView::clearListener);
    b.method("onLayout_", &TGBarcodeScanView::onLayout_);
    b.method("orientationChange", &TGBarcodeScanView::orientationChange);
    b.method("captureResult:result:", &TGBarcodeScanView::captureResult);
    b.property("vibrate", &TGBarcodeScanView::vibrate, &TGBarcodeScanView::setVibrate);
    b.property("scaning", &TGBarcodeScanView::scaning, &TGBarcodeScanView::setScaning);
    b.property("delegate", &TGBarcodeScanView::delegate, &TGBarcodeScanView::setDelegate);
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

void TGBarcodeScanView::captureResult(Ref<TGBarcodeCapture>, Ref<BarcodeDecodeResult> result)
{
    if (!result || !m_core.hit(*result))
        return;
    if (auto delegate = m_delegate.lock())
        objc::send(delegate.get(), "captureResult:result:", Ref<TGBarcodeScanView>(this), result);
}

void TGBarcodeScanView::layoutSubviews()
{
    if (m_core.capture())
        m_core.layout(*this);
}

void TGBarcodeScanView::willMoveToSuperview(Ref<uikit::UIView> superview)
{
    if (!m_core.capture())
        return;
    if (superview)
        m_core.enter(*this);
    else
        m_core.leave(*this);
}
