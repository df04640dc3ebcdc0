#include "platform/uikit/ui_image_view.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/cairo_pixels.h"
#include "platform/uikit/ui_graphics.h"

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

}

OBJC_DEFINE_CLASS(UIImageView)

void UIImageView::defineMethods(objc::ClassBuilder<UIImageView>& b)
{
    b.method("initWithImage:", &UIImageView::initWithImage);
    b.property("image", &UIImageView::image, &UIImageView::setImage);
}

UIImageView::UIImageView(Ref<UIImage> image)
{
    initWithImage(std::move(image));
}

Ref<UIImageView> UIImageView::initWithImage(Ref<UIImage> image)
{
    if (image)
        setFrame({ {}, image->size() });
    setImage(std::move(image));
    return Ref<UIImageView>(this);
}

void UIImageView::setImage(Ref<UIImage> image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

CGSize UIImageView::sizeThatFits(CGSize) const
{
    return m_image ? m_image->size() : CGSize {};
}

void UIImageView::drawRect(CGRect)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || !m_image || m_image->pixelWidth() == 0 || m_image->pixelHeight() == 0)
        return;
    auto surface = detail::surfaceFromImage(*m_image);
    if (!surface)
        return;
    CGRect const target = placement(m_image->size(), bounds(), contentMode());
    if (target.size.width <= 0 || target.size.height <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, target.origin.x, target.origin.y, target.size.width, target.size.height);
    cairo_clip(cr);
    cairo_translate(cr, target.origin.x, target.origin.y);
    cairo_scale(cr, target.size.width / m_image->pixelWidth(), target.size.height / m_image->pixelHeight());
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

}
