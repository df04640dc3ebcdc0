#pragma once

// Decoding a still picture: the barcode library's multi-format reader over a local-average
// (hybrid) binarization of the picture's luminance, limited to the hints' formats; QR symbols'
// text is decoded again with the charset detection when autoDecodeCharset is on (qr_segments.h),
// other symbologies keep the library's text. The platform QR detector (zbar) is the fallback
// callers run when the reader finds nothing.
//
// Pure functions over pixels the caller keeps alive for the call: safe from any thread (the
// capture queue decodes frames beside the main thread's file scans).

#include "media/capture/barcode/barcode_decode_result.h"
#include "media/capture/barcode/barcode_formats.h"

#include <cstdint>
#include <string>

namespace uikit {
class CGImage;
}

namespace media::barcode {

struct LuminancePicture;

// 4 bytes a pixel in either order; rowBytes at least width * 4.
enum class PixelOrder { RGBA, BGRA };
struct PixelsView {
    std::uint8_t const* data { nullptr };
    int width { 0 };
    int height { 0 };
    int rowBytes { 0 };
    PixelOrder order { PixelOrder::RGBA };
};

// The image's pixels (RGBA, four bytes a pixel), alive while it is.
PixelsView viewOf(uikit::CGImage const& image);

// "decodeWithCGImage:withHints:error:autoDecodeCharset:": null hints mean every format. Null
// with `error` set (when given) when nothing is found.
Ref<BarcodeDecodeResult> decodeWithPixels(PixelsView pixels, BarcodeHints const* hints, bool autoDecodeCharset,
                                          std::string* error = nullptr);
Ref<BarcodeDecodeResult> decodeWithCGImage(uikit::CGImage const& image, BarcodeHints const* hints, bool autoDecodeCharset,
                                           std::string* error = nullptr);
// The same over a luminance picture made already (luminance_picture.h): what the others do
// once they have made it.
Ref<BarcodeDecodeResult> decodeWithLuminance(LuminancePicture const& luminance, BarcodeHints const* hints,
                                             bool autoDecodeCharset, std::string* error = nullptr);

// "scQRReaderForImage:": the first QR symbol's text the platform detector finds; empty for none.
std::string scQRReaderForPixels(PixelsView pixels);
std::string scQRReaderForImage(uikit::CGImage const& image);
std::string scQRReaderForLuminance(LuminancePicture const& luminance);

}
