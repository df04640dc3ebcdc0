// Drawing images with cairo: an image view's, and UIImage's drawInRect:.

#include "platform/uikit/drawing/uikit_drawing.h"

#include "platform/uikit/drawing/cairo_pixels.h"
#include "platform/uikit/drawing/ui_graphics.h"
#include "platform/uikit/ui_image_view.h"

#include <algorithm>

namespace uikit {

namespace {

// Where the image goes in the bounds.
CGRect placement(CGSize image, CGRect bounds, NSInteger mode)
{
    CGSize size = bounds.size;
    switch (mode) {
    case UIViewContentModeScaleAspectFit:
    case UIViewContentModeScaleAspectFill: {
        // For an image of 200 by 100 in bounds of 100 by 100, sx is 0.5 and sy is 1. Fit takes
        // 0.5, giving 100 by 50 placed 25 down; fill takes 1, giving 200 by 100 placed 50 to the
        // left.
        CGFloat const sx = bounds.size.width / image.width;
        CGFloat const sy = bounds.size.height / image.height;
        CGFloat const s = mode == UIViewContentModeScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        size = { image.width * s, image.height * s };
        break;
    }
    case UIViewContentModeCenter:
        // The natural size is used, so an image larger than the bounds gets negative offsets and
        // is centred over them.
        size = image;
        break;
    // Any other mode stretches the image to the bounds.
    default:
        return bounds;
    }
    return { { bounds.origin.x + (bounds.size.width - size.width) / 2, bounds.origin.y + (bounds.size.height - size.height) / 2 },
        size };
}

}

void UIKitDrawing::drawImageView(Ref<UIImageView> view)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    auto const image = view ? view->image() : nullptr;
    // A missing context, no view, no image or an image without pixels draws nothing.
    if (!cr || !image || image->pixelWidth() == 0 || image->pixelHeight() == 0)
        return;
    detail::paintImageInRect(cr, *image, placement(image->size(), view->bounds(), view->contentMode()));
}

void UIKitDrawing::drawImage(Ref<UIImage> image, CGRect rect)
{
    // The rectangle is used as given, with no content mode applied.
    if (cairo_t* cr = UIGraphicsGetCurrentContext(); cr && image)
        detail::paintImageInRect(cr, *image, rect);
}

}
