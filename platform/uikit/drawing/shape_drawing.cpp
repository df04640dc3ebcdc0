/*
 * Traces a bezier path's elements into cairo's current path and paints shape layers with it: the
 * fill, then the stroke, both on the same preserved path, either in the given colours or, for a
 * shadow's mask, in the current source. extentOfShape pads the path's bounds to cover the stroke,
 * for use as the extent of a shape's shadow.
 */
#include "platform/uikit/drawing/shape_drawing.h"

namespace uikit::detail {

void addBezierPath(cairo_t* cr, UIBezierPath const& path)
{
    // Starts a fresh path so nothing pending is joined to the shape.
    cairo_new_path(cr);
    for (auto const& e : path.elements()) {
        switch (e.kind) {
        case UIBezierPath::Element::Kind::move:
            cairo_move_to(cr, e.point.x, e.point.y);
            break;
        case UIBezierPath::Element::Kind::line:
            cairo_line_to(cr, e.point.x, e.point.y);
            break;
        case UIBezierPath::Element::Kind::arc:
            // y grows downwards, so cairo's growing angles turn clockwise on the screen.
            if (e.clockwise)
                cairo_arc(cr, e.point.x, e.point.y, e.radius, e.startAngle, e.endAngle);
            else
                cairo_arc_negative(cr, e.point.x, e.point.y, e.radius, e.startAngle, e.endAngle);
            break;
        case UIBezierPath::Element::Kind::close:
            cairo_close_path(cr);
            break;
        }
    }
}

namespace {

cairo_line_cap_t cairoCap(std::string const& cap)
{
    if (cap == kCALineCapRound)
        return CAIRO_LINE_CAP_ROUND;
    if (cap == kCALineCapSquare)
        return CAIRO_LINE_CAP_SQUARE;
    // Any cap name other than round and square gives butt.
    return CAIRO_LINE_CAP_BUTT;
}

void setColour(cairo_t* cr, UIColor const& color) { cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha()); }

}

void paintShape(cairo_t* cr, CAShapeLayer const& shape, UIColor const* fill, UIColor const* stroke, bool solid)
{
    auto const path = shape.path();
    if (!path || path->isEmpty())
        return;
    cairo_save(cr);
    addBezierPath(cr, *path);
    // A fill with no alpha is skipped; fill_preserve keeps the path for the stroke below.
    if (fill && fill->alpha() > 0) {
        if (!solid)
            setColour(cr, *fill);
        cairo_fill_preserve(cr);
    }
    // The stroke needs a colour with alpha and a positive width; its width and cap are set only
    // inside this save.
    if (stroke && stroke->alpha() > 0 && shape.lineWidth() > 0) {
        if (!solid)
            setColour(cr, *stroke);
        cairo_set_line_width(cr, shape.lineWidth());
        cairo_set_line_cap(cr, cairoCap(shape.lineCap()));
        cairo_stroke_preserve(cr);
    }
    // The path is not part of cairo's saved state, so the preserved path is dropped before the
    // restore.
    cairo_new_path(cr);
    cairo_restore(cr);
}

CGRect extentOfShape(CAShapeLayer const& shape)
{
    auto const path = shape.path();
    if (!path)
        return {};
    CGRect const r = path->bounds();
    // Half the line width plus one point when there is a stroke colour, otherwise one point: a 10
    // by 10 path at the origin with width 4 grows by 3 to (-3,-3), 16 by 16. A null path gives an
    // empty rectangle.
    CGFloat const grow = shape.strokeColor() ? shape.lineWidth() / 2 + 1 : 1;
    return { { r.origin.x - grow, r.origin.y - grow }, { r.size.width + 2 * grow, r.size.height + 2 * grow } };
}

}
