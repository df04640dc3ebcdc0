// Drawing images with cairo: an image view's, and UIImage's drawInRect:.

#include "platform/uikit/drawing/uikit_drawing.h"

#include "platform/uikit/drawing/cairo_pixels.h"
#include "platform/uikit/drawing/ui_graphics.h"
#include "platform/uikit/ui_image_view.h"

#include <algorithm>
#include <cmath>

namespace uikit {

namespace {

// Where the image goes in the bounds.
CGRect placement(CGSize image, CGRect bounds, NSInteger mode)
{
    CGSize size = bounds.size;
    switch (mode) {
    case UIViewContentModeScaleAspectFit:
    case UIViewContentModeScaleAspectFill: {
        CGFloat const sx = bounds.size.width / image.width;
        CGFloat const sy = bounds.size.height / image.height;
        CGFloat const s = mode == UIViewContentModeScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        size = { image.width * s, image.height * s };
        break;
    }
    case UIViewContentModeCenter:
        size = image;
        break;
    default:
        return bounds;
    }
    return { { bounds.origin.x + (bounds.size.width - size.width) / 2, bounds.origin.y + (bounds.size.height - size.height) / 2 },
        size };
}

// How many device pixels a length along x (or y) of user space covers.
int devicePixels(cairo_t* cr, double dx, double dy)
{
    cairo_user_to_device_distance(cr, &dx, &dy);
    double const length = std::ceil(std::hypot(dx, dy));
    return length >= 1 && length < (1 << 30) ? static_cast<int>(length) : 1;
}

// The upright image stretched over the target; one drawn smaller than its pixels may be
// decoded smaller first (UIImage::bitmapCovering).
void paintImage(cairo_t* cr, UIImage const& image, CGRect target)
{
    if (!(target.size.width > 0) || !(target.size.height > 0) || image.pixelWidth() == 0 || image.pixelHeight() == 0)
        return;
    TGZBitmap scratch;
    auto const& pixels = image.bitmapCovering(devicePixels(cr, target.size.width, 0), devicePixels(cr, 0, target.size.height), scratch);
    auto surface = detail::surfaceFromBitmap(pixels);
    if (!surface)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, target.origin.x, target.origin.y, target.size.width, target.size.height);
    cairo_clip(cr);
    cairo_translate(cr, target.origin.x, target.origin.y);
    cairo_scale(cr, target.size.width / pixels.width, target.size.height / pixels.height);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

}

void UIKitDrawing::drawImageView(Ref<UIImageView> view)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    auto const image = view ? view->image() : nullptr;
    if (!cr || !image || image->pixelWidth() == 0 || image->pixelHeight() == 0)
        return;
    paintImage(cr, *image, placement(image->size(), view->bounds(), view->contentMode()));
}

void UIKitDrawing::drawImage(Ref<UIImage> image, CGRect rect)
{
    if (cairo_t* cr = UIGraphicsGetCurrentContext(); cr && image)
        paintImage(cr, *image, rect);
}

}
