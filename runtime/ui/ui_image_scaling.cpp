/*
 * Resizes an image by drawing it into a scale-1 bitmap context, and makes upright copies of turned
 * images; the input itself is returned when no work is needed.
 */
#include "runtime/ui/ui_image_scaling.h"

#include "platform/uikit/ui_graphics_image_context.h"
#include "platform/uikit/ui_image.h"

namespace runtime {

Ref<uikit::UIImage> scaleToSize(uikit::UIImage const* image, CGSize size)
{
    if (!image)
        return nullptr;
    // Drawn at its own size it would come back the same, through two conversions of every pixel.
    if (image->scale() == 1 && image->imageOrientation() == uikit::UIImageOrientationUp && image->CGImage()
        && size.width == image->pixelWidth() && size.height == image->pixelHeight())
        return Ref<uikit::UIImage>(const_cast<uikit::UIImage*>(image));
    // The context is not opaque, so transparent pixels keep their alpha; scale 1 makes the size in
    // points the size in pixels.
    uikit::UIGraphicsBeginImageContextWithOptions(size, false, 1);
    image->drawInRect({ { 0, 0 }, size });
    auto scaled = uikit::UIGraphicsGetImageFromCurrentImageContext();
    uikit::UIGraphicsEndImageContext();
    return scaled;
}

Ref<uikit::UIImage> adjustOrientation(uikit::UIImage const* image)
{
    if (!image)
        return nullptr;
    if (image->imageOrientation() == uikit::UIImageOrientationUp)
        return Ref<uikit::UIImage>(const_cast<uikit::UIImage*>(image));
    // Any other orientation gets a new image made from the bitmap at the same scale.
    return uikit::UIImage::imageWithBitmap(image->bitmap(), image->scale());
}

}
