/*
 * Wraps a BarcodeHints value in an object; hintsWithFormats moves the value into a new instance.
 */
#include "media/capture/barcode/barcode_decode_hints.h"

#include "platform/objc/class_builder.h"

#include <utility>

OBJC_DEFINE_CLASS(BarcodeDecodeHints)

Ref<BarcodeDecodeHints> BarcodeDecodeHints::hintsWithFormats(media::barcode::BarcodeHints hints)
{
    auto object = objc::make<BarcodeDecodeHints>();
    object->m_hints = std::move(hints);
    return object;
}
