#pragma once

// The decoding operations as scripts' native classes call them by name: class methods of the
// capture object (and createRotatedImage:degrees: of the barcode plugin too), and twins with
// the prefix "wx" for the page-framework barcode component and module, which behave the same
// because they are the same functions. A class gets them with
//
//   media::barcode::defineDecodingOperations(b);          // decodeHintsWithFilters: ...
//   media::barcode::defineDecodingOperations(b, "wx");    // wxdecodeHintsWithFilters: ...
//
// and a decode result answers scanBarcodeFormat and wxscanBarcodeFormat (barcode_decode_result.h).
//
//   decodeHintsWithFilters:  filters (any script value) -> hints, or nil when they name no format
//   decodeWithCGImage:withHints:error:autoDecodeCharset:  image, hints or nil (every format),
//        error slot, flag -> a result, or nil with the slot filled ("no barcode found")
//   scQRReaderForImage:  image -> the QR detector's text, or nil
//   barcodeFormatForCode:  script code -> the library's name of the symbology ("QRCode",
//        "EAN-13", ...), or nil outside 0-15
//   codeForBarcodeFormat:  such a name -> its script code; 16 for any other name
//   createRotatedImage:degrees:  (image_rotation.h)
//
// Pure: safe from any thread.

#include "media/capture/barcode/barcode_decode_hints.h"
#include "media/capture/barcode/barcode_decode_result.h"
#include "platform/foundation/ns_error.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/object.h"

#include <string>
#include <string_view>

namespace uikit {
class CGImage;
class UIImage;
}

namespace media::barcode {

// The domain of a decode's error; its code is the barcode-not-found code scripts see (3).
inline constexpr char kBarcodeErrorDomain[] = "BarcodeDecodingErrorDomain";

struct DecodingOperations {
    static Ref<BarcodeDecodeHints> decodeHintsWithFilters(Ref<NSObject> filters);
    static Ref<BarcodeDecodeResult> decodeWithCGImage(Ref<uikit::CGImage> image, Ref<BarcodeDecodeHints> hints,
                                                      foundation::NSErrorSlot* error, bool autoDecodeCharset);
    static Ref<foundation::NSString> scQRReaderForImage(Ref<uikit::UIImage> image);
    static Ref<foundation::NSString> barcodeFormatForCode(int code);
    static int codeForBarcodeFormat(std::string name);
    static Ref<uikit::CGImage> createRotatedImage(Ref<uikit::CGImage> image, float degrees);
};

template<class T>
void defineDecodingOperations(objc::ClassBuilder<T>& b, std::string_view prefix = {})
{
    auto const named = [prefix](char const* selector) { return std::string(prefix) + selector; };
    b.classMethod(named("decodeHintsWithFilters:"), &DecodingOperations::decodeHintsWithFilters);
    b.classMethod(named("decodeWithCGImage:withHints:error:autoDecodeCharset:"), &DecodingOperations::decodeWithCGImage);
    b.classMethod(named("scQRReaderForImage:"), &DecodingOperations::scQRReaderForImage);
    b.classMethod(named("barcodeFormatForCode:"), &DecodingOperations::barcodeFormatForCode);
    b.classMethod(named("codeForBarcodeFormat:"), &DecodingOperations::codeForBarcodeFormat);
}

}
