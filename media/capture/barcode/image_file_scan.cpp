/*
 * Turns an image file into a barcode answer. loadImage decodes the file with its stored
 * orientation, the picture is rotated upright, and the filters become hints. scanLuminanceOf then
 * produces the luminance at the scan size, and the reader tries it first, then the QR detector.
 * Each failure maps to one of the answer codes, checked in a fixed order.
 */
#include "media/capture/barcode/image_file_scan.h"

#include "media/capture/barcode/barcode_decoder.h"
#include "media/capture/barcode/barcode_formats.h"
#include "media/capture/barcode/image_rotation.h"
#include "media/capture/barcode/luminance_picture.h"
#include "media/capture/barcode/scan_redraw.h"
#include "platform/image/tgz_bitmap.h"
#include "platform/uikit/cg_image.h"

#include <cmath>
#include <utility>

namespace media::barcode {

namespace {

using uikit::UIImage;

// EXIF orientations (the transform's values) as the image's own flag.
uikit::UIImageOrientation orientationOf(TGZTransform stored)
{
    switch (stored) {
    case TGZTransform::mirror: return uikit::UIImageOrientationUpMirrored;
    case TGZTransform::rotate180: return uikit::UIImageOrientationDown;
    case TGZTransform::flip: return uikit::UIImageOrientationDownMirrored;
    case TGZTransform::transpose: return uikit::UIImageOrientationLeftMirrored;
    case TGZTransform::rotate90: return uikit::UIImageOrientationRight;
    case TGZTransform::transverse: return uikit::UIImageOrientationRightMirrored;
    case TGZTransform::rotate270: return uikit::UIImageOrientationLeft;
    // Any transform not listed answers Up, so the picture is not turned.
    default: return uikit::UIImageOrientationUp;
    }
}

Ref<UIImage> loadImage(std::filesystem::path const& file, std::uint64_t maxPixels)
{
    // A file that does not decode, or that exceeds maxPixels, gives null, which is answered with
    // the not-loaded code -4.
    auto read = image::decodeFileAsStored(file, maxPixels);
    if (!read || !read->bitmap)
        return nullptr;
    return UIImage::imageWithCGImage(uikit::CGImage::imageWithBitmap(std::move(*read->bitmap)), 1,
                                     orientationOf(read->orientation));
}

CGFloat grownIfEven(CGFloat length)
{
    // Only the whole part decides: 100.0 becomes 101.0 and 100.5 becomes 101.5, while 99.5 stays
    // because 99 is odd.
    auto const whole = static_cast<long long>(std::trunc(length));
    return whole % 2 == 0 ? length + 1 : length;
}

// The luminance of the picture at its scan size: already there (odd on both sides), it is
// decoded as it is; an opaque photo's comes without the redrawn picture.
LuminancePicture scanLuminanceOf(uikit::CGImage const& upright)
{
    auto const& bitmap = upright.bitmap();
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return {};
    auto const size = scanSizeFor({ static_cast<CGFloat>(bitmap.width), static_cast<CGFloat>(bitmap.height) });
    int const width = static_cast<int>(size.width);
    int const height = static_cast<int>(size.height);
    // When both sides are already odd, the scan size equals the bitmap, so no redraw is needed.
    if (width == bitmap.width && height == bitmap.height)
        return luminanceOf(viewOf(upright));
    // The opaque path gives the luminance directly. Only when it declines is the bitmap redrawn at
    // the scan size.
    if (auto opaque = opaqueLuminanceForScan(bitmap, width, height))
        return std::move(*opaque);
    auto const redrawn = uikit::CGImage::imageWithBitmap(redrawnForScan(bitmap, width, height));
    return luminanceOf(viewOf(*redrawn));
}

}

float uprightRotation(uikit::UIImageOrientation orientation)
{
    switch (orientation) {
    case uikit::UIImageOrientationDown: return 180;
    case uikit::UIImageOrientationLeft: return 270;
    case uikit::UIImageOrientationRight: return 90;
    default: return 0;
    }
}

CGSize scanSizeFor(CGSize size) { return { grownIfEven(size.width), grownIfEven(size.height) }; }

ImageFileScan scanImageFile(std::filesystem::path const& file, foundation::Value const& filters, bool autoDecodeCharset,
                            std::uint64_t maxPixels)
{
    auto const loaded = loadImage(file, maxPixels);
    // Loading is checked before the filters, so an unreadable file answers -4 even when its
    // filters name no format.
    if (!loaded)
        return { nullptr, kImageNotLoadedCode };
    auto const turned = createRotatedImage(loaded->CGImage().get(), uprightRotation(loaded->imageOrientation()));
    auto const hints = decodeHintsWithFilters(filters);
    if (!hints)
        return { nullptr, kFormatsNotSupportedCode };
    // A rotation that yields nothing leaves an empty luminance, which is answered as not found.
    auto const luminance = turned ? scanLuminanceOf(*turned) : LuminancePicture {};
    if (luminance.empty())
        return { nullptr, kBarcodeNotFoundCode };
    if (auto result = decodeWithLuminance(luminance, &*hints, autoDecodeCharset))
        return { result, 0 };
    // This fallback runs whatever formats the filters name, and its text is reported as QR Code.
    auto text = scQRReaderForLuminance(luminance);
    if (text.empty())
        return { nullptr, kBarcodeNotFoundCode };
    return { BarcodeDecodeResult::resultWithText(std::move(text), kQRCodeFormat), 0 };
}

}
