#include "media/capture/barcode/image_file_scan.h"

#include "media/capture/barcode/barcode_decoder.h"
#include "media/capture/barcode/barcode_formats.h"
#include "media/capture/barcode/image_rotation.h"
#include "platform/uikit/cg_image.h"
#include "runtime/ui/ui_image_scaling.h"

#include <cmath>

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
    default: return uikit::UIImageOrientationUp;
    }
}

Ref<UIImage> loadImage(std::filesystem::path const& file, std::uint64_t maxPixels)
{
    auto read = image::decodeFileAsStored(file, maxPixels);
    if (!read || !read->bitmap)
        return nullptr;
    return UIImage::imageWithCGImage(uikit::CGImage::imageWithBitmap(std::move(*read->bitmap)), 1,
                                     orientationOf(read->orientation));
}

CGFloat grownIfEven(CGFloat length)
{
    auto const whole = static_cast<long long>(std::trunc(length));
    return whole % 2 == 0 ? length + 1 : length;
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
    if (!loaded)
        return { nullptr, kImageNotLoadedCode };
    auto const turned = createRotatedImage(loaded->CGImage().get(), uprightRotation(loaded->imageOrientation()));
    auto const upright = UIImage::imageWithCGImage(turned, 1, uikit::UIImageOrientationUp);
    auto const redrawn = runtime::scaleToSize(upright.get(), scanSizeFor(upright->size()));
    auto const hints = decodeHintsWithFilters(filters);
    if (!hints)
        return { nullptr, kFormatsNotSupportedCode };
    if (!redrawn || !redrawn->CGImage())
        return { nullptr, kBarcodeNotFoundCode };
    auto const& picture = *redrawn->CGImage();
    if (auto result = decodeWithCGImage(picture, &*hints, autoDecodeCharset))
        return { result, 0 };
    auto text = scQRReaderForImage(picture);
    if (text.empty())
        return { nullptr, kBarcodeNotFoundCode };
    return { BarcodeDecodeResult::resultWithText(std::move(text), kQRCodeFormat), 0 };
}

}
