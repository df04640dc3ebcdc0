// Drawing a view tree into an image (platform/uikit/render.h).

#include "platform/uikit/drawing/uikit_drawing.h"

#include "platform/objc/send.h"
#include "platform/uikit/drawing/cairo_pixels.h"
#include "platform/uikit/drawing/ui_graphics.h"
#include "platform/uikit/ui_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace uikit {

namespace {

void setColor(cairo_t* cr, UIColor const& color, UIView const& view)
{
    auto const plain = color.resolvedColorWithUserInterfaceStyle(view.effectiveUserInterfaceStyle());
    cairo_set_source_rgba(cr, plain->red(), plain->green(), plain->blue(), plain->alpha());
}

void shapePath(cairo_t* cr, CGRect r, CGFloat radius)
{
    radius = std::min({ radius, r.size.width / 2, r.size.height / 2 });
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    double const x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    double const quarter = std::numbers::pi / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -quarter, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, quarter);
    cairo_arc(cr, x + radius, y + h - radius, radius, quarter, 2 * quarter);
    cairo_arc(cr, x + radius, y + radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

// Moves cr from the superview's bounds coordinates into the view's.
void enterView(cairo_t* cr, UIView const& view)
{
    CGPoint const center = view.center();
    CGRect const bounds = view.bounds();
    CGAffineTransform const t = view.transform();
    cairo_translate(cr, center.x, center.y);
    cairo_matrix_t const m { t.a, t.b, t.c, t.d, t.tx, t.ty };
    cairo_transform(cr, &m);
    cairo_translate(cr, -(bounds.origin.x + bounds.size.width / 2), -(bounds.origin.y + bounds.size.height / 2));
}

void drawView(cairo_t* cr, UIView& view)
{
    if (view.isHidden() || view.alpha() <= 0)
        return;
    Ref<UIView> keep(&view);
    CGRect const bounds = view.bounds();
    bool const translucent = view.alpha() < 1;
    if (translucent)
        cairo_push_group(cr);

    if (auto color = view.backgroundColor(); color && color->alpha() > 0) {
        shapePath(cr, bounds, view.cornerRadius());
        setColor(cr, *color, view);
        cairo_fill(cr);
    }

    cairo_save(cr);
    if (view.clipsToBounds()) {
        shapePath(cr, bounds, view.cornerRadius());
        cairo_clip(cr);
    }
    cairo_save(cr);
    cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    cairo_clip(cr);
    UIGraphicsPushContext(cr);
    objc::send(&view, "drawRect:", bounds);
    UIGraphicsPopContext();
    view.markDisplayed();
    cairo_restore(cr);

    for (auto const& subview : std::vector(view.subviews())) {
        cairo_save(cr);
        enterView(cr, *subview);
        drawView(cr, *subview);
        cairo_restore(cr);
    }
    cairo_restore(cr);

    if (CGFloat const width = view.borderWidth(); width > 0) {
        CGFloat const half = width / 2;
        CGRect const inner { { bounds.origin.x + half, bounds.origin.y + half },
            { bounds.size.width - width, bounds.size.height - width } };
        shapePath(cr, inner, std::max<CGFloat>(0, view.cornerRadius() - half));
        cairo_set_line_width(cr, width);
        setColor(cr, *view.borderColor(), view);
        cairo_stroke(cr);
    }

    if (translucent) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
}

}

Ref<UIImage> UIKitDrawing::imageOfView(Ref<UIView> view, CGFloat scale)
{
    if (!view || !(scale > 0))
        return nullptr;
    CGRect const bounds = view->bounds();
    int const width = static_cast<int>(std::ceil(bounds.size.width * scale));
    int const height = static_cast<int>(std::ceil(bounds.size.height * scale));
    if (width <= 0 || height <= 0)
        return nullptr;
    detail::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    detail::Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -bounds.origin.x, -bounds.origin.y);
    drawView(cr.get(), *view);
    cr.reset();
    return detail::imageFromSurface(surface.get(), scale);
}

}
