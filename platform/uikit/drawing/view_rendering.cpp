// Drawing a view tree, and the layer trees of its views, into an image (platform/uikit/render.h).

#include "platform/uikit/drawing/uikit_drawing.h"

#include "platform/objc/send.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/drawing/cairo_pixels.h"
#include "platform/uikit/drawing/cairo_shapes.h"
#include "platform/uikit/drawing/layer_shadow.h"
#include "platform/uikit/drawing/shape_drawing.h"
#include "platform/uikit/drawing/ui_graphics.h"
#include "platform/uikit/ui_view.h"

#include <cmath>

namespace uikit {

namespace {

// Colours resolve against the interface style of the view whose layer tree is drawn.
Ref<UIColor> plain(UIColor const& color, UIView const& styleView)
{
    return color.resolvedColorWithUserInterfaceStyle(styleView.effectiveUserInterfaceStyle());
}

void setColor(cairo_t* cr, UIColor const& color, UIView const& styleView)
{
    auto const resolved = plain(color, styleView);
    cairo_set_source_rgba(cr, resolved->red(), resolved->green(), resolved->blue(), resolved->alpha());
}

// Cairo makes no image surface wider or taller than this.
constexpr double kLargestSurfaceSide = 32767;

bool fitsSurface(double width, double height)
{
    return width > 0 && height > 0 && width <= kLargestSurfaceSide && height <= kLargestSurfaceSide;
}

// Moves cr from the superlayer's bounds coordinates into the layer's. False, leaving cr as it
// was, for a placement that cannot be drawn (a transform that flattens the layer, numbers out of
// range): cairo would take it as an error and draw nothing more at all.
bool enterLayer(cairo_t* cr, LayerState const& layer)
{
    CGRect const bounds = layer.bounds;
    CGAffineTransform const t = layer.transform;
    cairo_matrix_t const own { t.a, t.b, t.c, t.d, t.tx, t.ty };
    cairo_matrix_t m, step;
    // Applied first to last: out of the bounds' centre, the layer's transform, onto its
    // position, then what cr already does.
    cairo_matrix_init_translate(&m, -(bounds.origin.x + bounds.size.width / 2), -(bounds.origin.y + bounds.size.height / 2));
    cairo_matrix_multiply(&m, &m, &own);
    cairo_matrix_init_translate(&step, layer.position.x, layer.position.y);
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

// A layer marked with setNeedsDisplay draws its contents with drawInContext:.
void displayIfNeeded(CALayer& layer, LayerState& state)
{
    if (!layer.needsDisplay())
        return;
    layer.markDisplayed();
    CGFloat const scale = layer.contentsScale();
    CGRect const bounds = state.bounds;
    double const width = std::ceil(bounds.size.width * scale);
    double const height = std::ceil(bounds.size.height * scale);
    if (!fitsSurface(width, height))
        return;
    detail::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    detail::Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -bounds.origin.x, -bounds.origin.y);
    UIGraphicsPushContext(cr.get());
    objc::send(&layer, "drawInContext:", static_cast<void*>(cr.get()));
    UIGraphicsPopContext();
    cr.reset();
    layer.setContents(detail::imageFromSurface(surface.get(), scale));
    state.contents = layer.contents();
}

// Everything a layer draws but its shadow; cr is in the layer's bounds coordinates. With a
// view, the layer is the view's: its drawRect: content follows the contents, and its subviews
// the sublayers.
void drawLayer(cairo_t* cr, CALayer& layer, LayerState state, UIView* view, UIView const& styleView);

void drawLayerBody(cairo_t* cr, CALayer& layer, LayerState const& state, UIView* view, UIView const& styleView)
{
    CGRect const bounds = state.bounds;
    auto const* shape = dynamic_cast<CAShapeLayer const*>(&layer);
    Ref<UIColor> shapeFill, shapeStroke;
    if (shape) {
        shapeFill = shape->fillColor() ? plain(*shape->fillColor(), styleView) : nullptr;
        shapeStroke = shape->strokeColor() ? plain(*shape->strokeColor(), styleView) : nullptr;
    }
    if (auto const& color = state.backgroundColor; color && color->alpha() > 0 && detail::addRoundedRect(cr, bounds, state.cornerRadius)) {
        setColor(cr, *color, styleView);
        cairo_fill(cr);
    }
    if (shape)
        detail::paintShape(cr, *shape, shapeFill.get(), shapeStroke.get(), false);

    // A shape that cannot show adds nothing to the path, and clipping to that leaves nothing.
    cairo_save(cr);
    if (state.masksToBounds) {
        detail::addRoundedRect(cr, bounds, state.cornerRadius);
        cairo_clip(cr);
    }
    if (state.contents)
        detail::paintImageInRect(cr, *state.contents, bounds);
    if (view) {
        cairo_save(cr);
        detail::addRoundedRect(cr, bounds, 0);
        cairo_clip(cr);
        bool const ownPicture = !view->isOpaque();
        if (ownPicture)
            cairo_push_group(cr);
        UIGraphicsPushContext(cr);
        objc::send(view, "drawRect:", bounds);
        UIGraphicsPopContext();
        view->markDisplayed();
        if (ownPicture) {
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
        }
        cairo_restore(cr);
    }
    for (auto const& sublayer : std::vector(layer.sublayers())) {
        LayerState const shown = sublayer->presentationState();
        cairo_save(cr);
        if (enterLayer(cr, shown))
            drawLayer(cr, *sublayer, shown, nullptr, styleView);
        cairo_restore(cr);
    }
    if (view) {
        for (auto const& subview : std::vector(view->subviews())) {
            auto const sublayer = subview->layer();
            LayerState const shown = sublayer->presentationState();
            cairo_save(cr);
            if (enterLayer(cr, shown))
                drawLayer(cr, *sublayer, shown, subview.get(), *subview);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);

    if (CGFloat const width = state.borderWidth; width > 0) {
        CGFloat const half = width / 2;
        CGRect const inner { { bounds.origin.x + half, bounds.origin.y + half },
            { bounds.size.width - width, bounds.size.height - width } };
        if (detail::addRoundedRect(cr, inner, state.cornerRadius - half, width)) {
            cairo_set_line_width(cr, width);
            setColor(cr, state.borderColor ? *state.borderColor : *UIColor::blackColor(), styleView);
            cairo_stroke(cr);
        }
    }
}

void drawLayer(cairo_t* cr, CALayer& layer, LayerState state, UIView* view, UIView const& styleView)
{
    if (state.hidden || state.opacity <= 0)
        return;
    Ref<CALayer> keep(&layer);
    displayIfNeeded(layer, state);
    bool const translucent = state.opacity < 1;
    if (translucent)
        cairo_push_group(cr);

    auto const shadowColor = plain(state.shadowColor ? *state.shadowColor : *UIColor::blackColor(), styleView);
    if (detail::castsShadow(state, *shadowColor)) {
        // The shadow is cast by what the layer draws, so the layer is drawn first, aside.
        cairo_push_group(cr);
        drawLayerBody(cr, layer, state, view, styleView);
        cairo_pattern_t* drawn = cairo_pop_group(cr);
        detail::drawLayerShadow(cr, state, *shadowColor, drawn);
        cairo_set_source(cr, drawn);
        cairo_paint(cr);
        cairo_pattern_destroy(drawn);
    } else {
        drawLayerBody(cr, layer, state, view, styleView);
    }

    if (translucent) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, state.opacity);
    }
}

}

Ref<UIImage> UIKitDrawing::imageOfView(Ref<UIView> view, CGFloat scale)
{
    if (!view || !(scale > 0))
        return nullptr;
    LayerState const shown = view->layer()->presentationState();
    CGRect const bounds = shown.bounds;
    double const width = std::ceil(bounds.size.width * scale);
    double const height = std::ceil(bounds.size.height * scale);
    if (!fitsSurface(width, height))
        return nullptr;
    detail::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    detail::Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), scale, scale);
    cairo_translate(cr.get(), -bounds.origin.x, -bounds.origin.y);
    drawLayer(cr.get(), *view->layer(), shown, view.get(), *view);
    cr.reset();
    return detail::imageFromSurface(surface.get(), scale);
}

}
