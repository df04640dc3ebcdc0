// Drawing a view tree into an image (platform/uikit/render.h).

#include "platform/uikit/drawing/uikit_drawing.h"

#include "platform/objc/send.h"
#include "platform/uikit/drawing/cairo_pixels.h"
#include "platform/uikit/drawing/cairo_shapes.h"
#include "platform/uikit/drawing/ui_graphics.h"
#include "platform/uikit/ui_view.h"

#include <cmath>

namespace uikit {

namespace {

void setColor(cairo_t* cr, UIColor const& color, UIView const& view)
{
    auto const plain = color.resolvedColorWithUserInterfaceStyle(view.effectiveUserInterfaceStyle());
    cairo_set_source_rgba(cr, plain->red(), plain->green(), plain->blue(), plain->alpha());
}

// Cairo makes no image surface wider or taller than this.
constexpr double kLargestSurfaceSide = 32767;

// Moves cr from the superview's bounds coordinates into the view's. False, leaving cr as it
// was, for a placement that cannot be drawn (a transform that flattens the view, numbers out of
// range): cairo would take it as an error and draw nothing more at all.
bool enterView(cairo_t* cr, UIView const& view)
{
    CGPoint const center = view.center();
    CGRect const bounds = view.bounds();
    CGAffineTransform const t = view.transform();
    cairo_matrix_t const own { t.a, t.b, t.c, t.d, t.tx, t.ty };
    cairo_matrix_t m, step;
    // Applied first to last: out of the bounds' centre, the view's transform, onto its centre,
    // then what cr already does.
    cairo_matrix_init_translate(&m, -(bounds.origin.x + bounds.size.width / 2), -(bounds.origin.y + bounds.size.height / 2));
    cairo_matrix_multiply(&m, &m, &own);
    cairo_matrix_init_translate(&step, center.x, center.y);
    cairo_matrix_multiply(&m, &m, &step);
    cairo_get_matrix(cr, &step);
    cairo_matrix_multiply(&m, &m, &step);
    cairo_matrix_t inverse = m;
    bool const finite = std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy)
        && std::isfinite(m.x0) && std::isfinite(m.y0);
    if (!finite || cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_set_matrix(cr, &m);
    return true;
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

    if (auto color = view.backgroundColor(); color && color->alpha() > 0 && detail::addRoundedRect(cr, bounds, view.cornerRadius())) {
        setColor(cr, *color, view);
        cairo_fill(cr);
    }

    // A shape that cannot show adds nothing to the path, and clipping to that leaves nothing.
    cairo_save(cr);
    if (view.clipsToBounds()) {
        detail::addRoundedRect(cr, bounds, view.cornerRadius());
        cairo_clip(cr);
    }
    cairo_save(cr);
    detail::addRoundedRect(cr, bounds, 0);
    cairo_clip(cr);
    UIGraphicsPushContext(cr);
    objc::send(&view, "drawRect:", bounds);
    UIGraphicsPopContext();
    view.markDisplayed();
    cairo_restore(cr);

    for (auto const& subview : std::vector(view.subviews())) {
        cairo_save(cr);
        if (enterView(cr, *subview))
            drawView(cr, *subview);
        cairo_restore(cr);
    }
    cairo_restore(cr);

    if (CGFloat const width = view.borderWidth(); width > 0) {
        CGFloat const half = width / 2;
        CGRect const inner { { bounds.origin.x + half, bounds.origin.y + half },
            { bounds.size.width - width, bounds.size.height - width } };
        if (detail::addRoundedRect(cr, inner, view.cornerRadius() - half, width)) {
            cairo_set_line_width(cr, width);
            setColor(cr, *view.borderColor(), view);
            cairo_stroke(cr);
        }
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
    double const width = std::ceil(bounds.size.width * scale);
    double const height = std::ceil(bounds.size.height * scale);
    if (!(width > 0 && height > 0 && width <= kLargestSurfaceSide && height <= kLargestSurfaceSide))
        return nullptr;
    detail::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    detail::Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -bounds.origin.x, -bounds.origin.y);
    drawView(cr.get(), *view);
    cr.reset();
    return detail::imageFromSurface(surface.get(), scale);
}

}
