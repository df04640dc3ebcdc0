/*
 * Registers the barcode capture's classes with the objc registry, after the AVFoundation classes.
 */
#include "media/capture/barcode/register_barcode_classes.h"

#include "media/capture/barcode/barcode_decode_hints.h"
#include "media/capture/barcode/barcode_decode_result.h"
#include "media/capture/barcode/tg_barcode.h"
#include "media/capture/barcode/scanline_layer.h"
#include "media/capture/barcode/scanview_style.h"
#include "media/capture/barcode/tg_barcode_capture.h"
#include "media/capture/barcode/tg_barcode_overlay_view.h"
#include "media/capture/barcode/tg_barcode_scan_view.h"
#include "media/capture/barcode/tg_wx_barcode_scan_view.h"
#include "platform/avfoundation/register_avfoundation_classes.h"
#include "platform/objc/registry.h"

namespace media {

void registerBarcodeClasses()
{
    // The capture's camera.
    avfoundation::registerAVFoundationClasses();
    // The decode value types first, then the barcode and capture, styles, scan-line layers,
    // overlay views and scan views, each with its WX counterpart.
    objc::registerClass<BarcodeDecodeHints>();
    objc::registerClass<BarcodeDecodeResult>();
    objc::registerClass<TGBarcode>();
    objc::registerClass<TGBarcodeCapture>();
    objc::registerClass<ScanviewStyle>();
    objc::registerClass<WXScanviewStyle>();
    objc::registerClass<ScanlineLayer>();
    objc::registerClass<WXScanlineLayer>();
    objc::registerClass<TGBarcodeOverlayView>();
    objc::registerClass<TGWXBarcodeOverlayView>();
    objc::registerClass<TGBarcodeScanView>();
    objc::registerClass<TGWXBarcodeScanView>();
}

}
