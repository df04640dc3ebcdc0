/*
 * Registers the overlay's two colour accessors as runtime properties by name; WXScanviewStyle adds
 * nothing and inherits both.
 */
#include "media/capture/barcode/scanview_style.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(ScanviewStyle)
OBJC_DEFINE_CLASS(WXScanviewStyle)

void ScanviewStyle::defineMethods(objc::ClassBuilder<ScanviewStyle>& b)
{
    b.property("frameColor", &ScanviewStyle::frameColor, &ScanviewStyle::setFrameColor);
    b.property("scanbarColor", &ScanviewStyle::scanbarColor, &ScanviewStyle::setScanbarColor);
}
