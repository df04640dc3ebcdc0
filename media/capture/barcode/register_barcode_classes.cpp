#include "media/capture/barcode/register_barcode_classes.h"

#include "media/capture/barcode/barcode_decode_result.h"
#include "media/capture/barcode/tg_barcode.h"
#include "platform/objc/registry.h"

namespace media {

void registerBarcodeClasses()
{
    objc::registerClass<BarcodeDecodeResult>();
    objc::registerClass<TGBarcode>();
}

}
