/*
 * Provides the graphics-context class methods, registered by selector, that draw into a cairo
 * context handed over as an opaque pointer. Cairo's state has one source and one line width, so
 * the fill colour, stroke colour and width live in a stack of pens attached to the cairo context
 * as user data and created on first use. saveGState pushes a copy of the top pen and calls
 * cairo_save; restoreGState pops and calls cairo_restore, so both stacks move together. The fill,
 * clear, stroke and gradient calls wrap their cairo work in save and restore, so the source,
 * operator and width they set do not outlive the call. strokePath consumes the path built by
 * moveToPoint and addLineToPoint, while fillRect and clipToRect discard any pending path.
 */
#include "platform/uikit/drawing/cg_context_drawing.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/drawing/cairo_shapes.h"
#include "platform/uikit/drawing/ui_graphics.h"

#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

OBJC_DEFINE_CLASS(uikit::CGContextDrawing)

namespace uikit {

namespace {

cairo_t* cairoOf(void* c) { return static_cast<cairo_t*>(c); }

// The colour travels in a CGRect: origin x and y are red and green, size width and height are blue
// and alpha.
void setSource(cairo_t* cr, CGRect rgba) { cairo_set_source_rgba(cr, rgba.origin.x, rgba.origin.y, rgba.size.width, rgba.size.height); }

// What cairo does not keep apart: the fill and stroke colours and the line width, one entry per
// saved state.
struct Pen {
    // {0,0},{0,1} reads as red 0, green 0, blue 0, alpha 1, which is opaque black; the stroke
    // default below is the same.
    CGRect fill { { 0, 0 }, { 0, 1 } };
    CGRect stroke { { 0, 0 }, { 0, 1 } };
    CGFloat lineWidth { 1 };
};
using Pens = std::vector<Pen>;

// Cairo tells user data apart by the key's address, so only this object's address matters.
cairo_user_data_key_t const kPensKey {};

// On first use this allocates a stack holding one default pen and hands it to cairo, whose destroy
// callback deletes it along with the context. The stack never empties, because restoreGState keeps
// its bottom entry.
Pens& pens(cairo_t* cr)
{
    auto* kept = static_cast<Pens*>(cairo_get_user_data(cr, &kPensKey));
    if (!kept) {
        kept = new Pens { Pen {} };
        cairo_set_user_data(cr, &kPensKey, kept, [](void* data) { delete static_cast<Pens*>(data); });
    }
    return *kept;
}

// The top pen belongs to the current state, so the setters change only it and a later restore
// brings the earlier values back.
Pen& pen(cairo_t* cr) { return pens(cr).back(); }

}

// Each selector's colons match the method's parameters, e.g. "context:fillRect:" takes the
// context, then the rectangle.
void CGContextDrawing::defineMethods(objc::ClassBuilder<CGContextDrawing>& b)
{
    b.classMethod("currentContext", &CGContextDrawing::currentContext);
    b.classMethod("saveGState:", &CGContextDrawing::saveGState);
    b.classMethod("restoreGState:", &CGContextDrawing::restoreGState);
    b.classMethod("context:clipToRect:", &CGContextDrawing::clipToRect);
    b.classMethod("context:setFillRGBA:", &CGContextDrawing::setFillRGBA);
    b.classMethod("context:setStrokeRGBA:", &CGContextDrawing::setStrokeRGBA);
    b.classMethod("context:setLineWidth:", &CGContextDrawing::setLineWidth);
    b.classMethod("context:fillRect:", &CGContextDrawing::fillRect);
    b.classMethod("context:clearRect:", &CGContextDrawing::clearRect);
    b.classMethod("context:moveToPoint:", &CGContextDrawing::moveToPoint);
    b.classMethod("context:addLineToPoint:", &CGContextDrawing::addLineToPoint);
    b.classMethod("strokePath:", &CGContextDrawing::strokePath);
    b.classMethod("context:drawLinearGradient:start:end:options:", &CGContextDrawing::drawLinearGradient);
}

void* CGContextDrawing::currentContext() { return UIGraphicsGetCurrentContext(); }

void CGContextDrawing::saveGState(void* c)
{
    auto* cr = cairoOf(c);
    auto& saved = pens(cr);
    // The saved entry is a copy, so changes made after the save leave it as it was.
    saved.push_back(saved.back());
    cairo_save(cr);
}

void CGContextDrawing::restoreGState(void* c)
{
    auto* cr = cairoOf(c);
    // The bottom pen is never popped: an unbalanced restore keeps the pens at their first entry,
    // while cairo_restore still runs.
    if (auto& saved = pens(cr); saved.size() > 1)
        saved.pop_back();
    cairo_restore(cr);
}

void CGContextDrawing::setFillRGBA(void* c, CGRect rgba) { pen(cairoOf(c)).fill = rgba; }

void CGContextDrawing::setStrokeRGBA(void* c, CGRect rgba) { pen(cairoOf(c)).stroke = rgba; }

void CGContextDrawing::setLineWidth(void* c, CGFloat width) { pen(cairoOf(c)).lineWidth = width; }

void CGContextDrawing::clipToRect(void* c, CGRect rect)
{
    auto* cr = cairoOf(c);
    // Drops any pending path so the clip is this rectangle alone, intersected with the clip
    // already in force.
    cairo_new_path(cr);
    if (!detail::addRoundedRect(cr, rect, 0)) {
        // Nothing of it can show: nothing draws until the state is restored.
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, 0, 0);
    }
    cairo_clip(cr);
}

void CGContextDrawing::fillRect(void* c, CGRect rect)
{
    auto* cr = cairoOf(c);
    // The save and restore undo the fill source; the path is cleared whether or not the rectangle
    // adds one.
    cairo_save(cr);
    cairo_new_path(cr);
    if (detail::addRoundedRect(cr, rect, 0)) {
        setSource(cr, pen(cr).fill);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void CGContextDrawing::clearRect(void* c, CGRect rect)
{
    auto* cr = cairoOf(c);
    cairo_save(cr);
    cairo_new_path(cr);
    if (detail::addRoundedRect(cr, rect, 0)) {
        // CLEAR makes the covered pixels fully transparent, limited to the current clip.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The path is kept by cairo outside its saved state, so it survives saveGState and restoreGState
// until a stroke, fill or clip uses it.
void CGContextDrawing::moveToPoint(void* c, CGPoint point) { cairo_move_to(cairoOf(c), point.x, point.y); }

void CGContextDrawing::addLineToPoint(void* c, CGPoint point) { cairo_line_to(cairoOf(c), point.x, point.y); }

void CGContextDrawing::strokePath(void* c)
{
    auto* cr = cairoOf(c);
    cairo_save(cr);
    // The pen's colour and width apply only inside this save, and cairo_stroke clears the path
    // afterwards.
    setSource(cr, pen(cr).stroke);
    cairo_set_line_width(cr, pen(cr).lineWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CGContextDrawing::drawLinearGradient(void* c, Ref<CGGradient> gradient, CGPoint start, CGPoint end, unsigned options)
{
    // A null gradient or one without locations draws nothing.
    if (!gradient || gradient->locations.empty())
        return;
    auto* cr = cairoOf(c);
    // The deleter destroys the pattern on every way out of the function.
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> pattern(
        cairo_pattern_create_linear(start.x, start.y, end.x, end.y), &cairo_pattern_destroy);
    auto const& stops = gradient->locations;
    auto const& rgba = gradient->components;
    for (std::size_t i = 0; i < stops.size(); ++i)
        cairo_pattern_add_color_stop_rgba(pattern.get(), stops[i], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
    cairo_save(cr);
    cairo_new_path(cr);
    // Past its ends a gradient draws only where the options extend it: cut the clip to the band
    // between the two lines through the ends, square to the gradient's axis.
    double const dx = end.x - start.x;
    double const dy = end.y - start.y;
    bool const before = options & kCGGradientDrawsBeforeStartLocation;
    bool const after = options & kCGGradientDrawsAfterEndLocation;
    // With both extensions there is nothing to cut, and with start equal to end the axis has no
    // direction, so the unit vector below would divide by zero.
    if (!(before && after) && (dx != 0 || dy != 0)) {
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        // The clip's width and height plus the axis' own extent make a length past every side of
        // the clip. For example, start (0,0), end (100,0) and no options give ux 1, uy 0, from 0
        // and to 100: the corners are (0, reach), (100, reach), (100, -reach) and (0, -reach), so
        // only x from 0 to 100 is painted.
        double const reach = (x2 - x1) + (y2 - y1) + std::abs(dx) + std::abs(dy);
        double const length = std::hypot(dx, dy);
        double const ux = dx / length, uy = dy / length;
        double const from = before ? -reach : 0;
        double const to = after ? length + reach : length;
        // A band along the axis, as wide as the clip reaches on both sides of it.
        cairo_move_to(cr, start.x + ux * from - uy * reach, start.y + uy * from + ux * reach);
        cairo_line_to(cr, start.x + ux * to - uy * reach, start.y + uy * to + ux * reach);
        cairo_line_to(cr, start.x + ux * to + uy * reach, start.y + uy * to - ux * reach);
        cairo_line_to(cr, start.x + ux * from + uy * reach, start.y + uy * from - ux * reach);
        cairo_close_path(cr);
        cairo_clip(cr);
    }
    // PAD carries the end colours past both ends, and the band clip above then decides where they
    // show.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern.get());
    cairo_paint(cr);
    cairo_restore(cr);
}

}
