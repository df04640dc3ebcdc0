/*
 * Adapts the decoding functions to the object types scripts pass and receive. Script values are
 * unboxed into hints, and image and hint objects are unwrapped into references. Empty or absent
 * answers become nil. Each method forwards to the free function of the same name and keeps no
 * state between calls.
 */
#include "media/capture/barcode/barcode_decoding_operations.h"

#include "media/capture/barcode/barcode_decoder.h"
#include "media/capture/barcode/image_file_scan.h"
#include "media/capture/barcode/image_rotation.h"
#include "media/capture/barcode/zxing_formats.h"
#include "platform/foundation/boxing.h"
#include "platform/uikit/cg_image.h"
#include "platform/uikit/ui_image.h"

#include <ZXing/BarcodeFormat.h>

namespace media::barcode {

Ref<BarcodeDecodeHints> DecodingOperations::decodeHintsWithFilters(Ref<NSObject> filters)
{
    auto hints = media::barcode::decodeHintsWithFilters(foundation::unbox(filters));
    return hints ? BarcodeDecodeHints::hintsWithFormats(std::move(*hints)) : nullptr;
}

Ref<BarcodeDecodeResult> DecodingOperations::decodeWithCGImage(Ref<uikit::CGImage> image, Ref<BarcodeDecodeHints> hints,
                                                               foundation::NSErrorSlot* error, bool autoDecodeCharset)
{
    // The decoder may replace this message through the pointer. A null image keeps it, so the
    // error slot is still filled when there is nothing to decode.
    std::string failure = "no barcode found";
    Ref<BarcodeDecodeResult> result;
    if (image)
        result = media::barcode::decodeWithCGImage(*image, hints ? &hints->hints() : nullptr, autoDecodeCharset, &failure);
    if (!result && error)
        error->fill({ kBarcodeErrorDomain, kBarcodeNotFoundCode, failure });
    return result;
}

Ref<foundation::NSString> DecodingOperations::scQRReaderForImage(Ref<uikit::UIImage> image)
{
    if (!image || !image->CGImage())
        return nullptr;
    auto text = media::barcode::scQRReaderForImage(*image->CGImage());
    return text.empty() ? nullptr : foundation::NSString::create(std::move(text));
}

Ref<foundation::NSString> DecodingOperations::barcodeFormatForCode(int code)
{
    auto const format = formatForScriptCode(code);
    if (format == ZXing::BarcodeFormat::None)
        return nullptr;
    return foundation::NSString::create(ZXing::ToString(format));
}

int DecodingOperations::codeForBarcodeFormat(std::string name)
{
    ZXing::BarcodeFormat format = ZXing::BarcodeFormat::None;
    // An unrecognised name can throw here. Swallowing the exception leaves None, so "Foo" answers
    // 16 like any other unknown name.
    try {
        format = ZXing::BarcodeFormatFromString(name);
    } catch (...) {
    }
    return format == ZXing::BarcodeFormat::None ? kUnknownFormat : scriptCodeForFormat(format);
}

Ref<uikit::CGImage> DecodingOperations::createRotatedImage(Ref<uikit::CGImage> image, float degrees)
{
    return media::barcode::createRotatedImage(image.get(), degrees);
}

}
