#include "media/capture/barcode/register_barcode_classes.h"

#include "media/capture/barcode/barcode_decode_hints.h"
#include "media/capture/barcode/barcode_decode_result.h"
#include "media/capture/barcode/tg_barcode.h"
#include "media/capture/barcode/tg_barcode_capture.h"
#include "platform/avfoundation/register_avfoundation_classes.h"
#include "platform/objc/registry.h"

namespace media {

void registerBarcodeClasses()
{
    // The capture's camera.
    avfoundation::registerAVFoundationClasses();
    objc::registerClass<BarcodeDecodeHints>();
    objc::registerClass<BarcodeDecodeResult>();
    objc::registerClass<TGBarcode>();
    objc::registerClass<TGBarcodeCapture>();
}

}
