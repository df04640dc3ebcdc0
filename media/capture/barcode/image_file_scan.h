#pragma once

// Decoding a barcode from an image file a script names: the stored picture is turned upright
// by its orientation flag (down 180, left 270, right 90 degrees; the mirrored ones are not
// turned), redrawn at a size whose even dimensions grow by one point (the reader misses some
// symbols on even sizes), and decoded by the reader, then by the platform QR detector, whose
// text answers as QR Code.
//
// A picture of more than maxPixels pixels is refused before its pixels are allocated, as a file
// that does not load. Runs on the caller's thread.

#include "media/capture/barcode/barcode_decode_result.h"
#include "platform/foundation/value.h"
#include "platform/image/image_decoder.h"
#include "platform/objc/geometry.h"
#include "platform/uikit/ui_image.h"

#include <filesystem>

namespace media::barcode {

// The answers' error codes.
inline constexpr int kImageNotLoadedCode = -4;
inline constexpr int kFormatsNotSupportedCode = -3;
inline constexpr int kBarcodeNotFoundCode = 3;

struct ImageFileScan {
    Ref<BarcodeDecodeResult> result;
    // 0 with a result.
    int errorCode { 0 };
};

ImageFileScan scanImageFile(std::filesystem::path const& file, foundation::Value const& filters, bool autoDecodeCharset,
                            std::uint64_t maxPixels = image::kMaxPixels);

// The parts, for their own tests: the turn an orientation flag asks for, and the redraw size.
float uprightRotation(uikit::UIImageOrientation);
CGSize scanSizeFor(CGSize);

}
