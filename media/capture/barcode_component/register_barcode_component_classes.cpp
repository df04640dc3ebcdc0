/*
 * Registers the barcode page component and module with the class registry, after the barcode
 * classes they build on, so each can be created by name.
 */
#include "media/capture/barcode_component/register_barcode_component_classes.h"

#include "media/capture/barcode/register_barcode_classes.h"
#include "media/capture/barcode_component/wx_barcode_component.h"
#include "media/capture/barcode_component/wx_barcode_module.h"
#include "platform/objc/registry.h"

namespace media {

void registerBarcodeComponentClasses()
{
    registerBarcodeClasses();
    objc::registerClass<WXBarcodeComponent>();
    objc::registerClass<WXBarcodeModule>();
}

}
