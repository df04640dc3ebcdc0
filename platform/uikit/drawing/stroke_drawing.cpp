// Lines, lines painted with a picture, and one line of text, drawn into the current graphics
// context: what a photo edit's strokes, mosaic and texts need.

#include "platform/uikit/drawing/uikit_drawing.h"

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_value.h"
#include "platform/uikit/drawing/cairo_pixels.h"
#include "platform/uikit/drawing/ui_graphics.h"
#include "platform/uikit/ui_color.h"
#include "platform/uikit/ui_font.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

namespace uikit {

namespace {

// The points as a path of round-joined segments; false for no point or no width.
bool addLine(cairo_t* cr, foundation::NSArray const& points, CGFloat width)
{
    // Rejects an empty array and a width that is zero, negative, NaN or infinite.
    if (points.count() == 0 || !(width > 0) || !std::isfinite(width))
        return false;
    cairo_new_path(cr);
    for (unsigned long n = 0; n < points.count(); ++n) {
        auto const* value = dynamic_cast<foundation::NSValue const*>(points.objectAtIndex(n).get());
        // An element that is not an NSValue is taken as the point (0,0).
        CGPoint const at = value ? value->CGPointValue() : CGPoint {};
        // A point that is not finite ends the line with false, and nothing is stroked.
        if (!std::isfinite(at.x) || !std::isfinite(at.y))
            return false;
        if (n == 0)
            cairo_move_to(cr, at.x, at.y);
        else
            cairo_line_to(cr, at.x, at.y);
    }
    // A single point is a dot.
    if (points.count() == 1)
        cairo_rel_line_to(cr, 0, 0);
    // Width, caps and joins go into the caller's cairo state, which the callers' save and restore
    // undo.
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    return true;
}

}

void UIKitDrawing::strokeLine(Ref<foundation::NSArray> points, CGFloat width, Ref<UIColor> color)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || !points || !color)
        return;
    // The save comes before addLine so the width, cap and join it sets are undone afterwards.
    cairo_save(cr);
    if (addLine(cr, *points, width)) {
        cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha());
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void UIKitDrawing::strokeLineWithImage(Ref<foundation::NSArray> points, CGFloat width, Ref<UIImage> image, CGRect rect)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || !points || !image)
        return;
    cairo_save(cr);
    if (addLine(cr, *points, width)) {
        // The picture, laid as drawImage:inRect: lays it, is the line's paint.
        cairo_path_t* line = cairo_copy_path(cr);
        cairo_new_path(cr);
        cairo_push_group(cr);
        detail::paintImageInRect(cr, *image, rect);
        // pop_group hands over the group's pattern, which is destroyed once the stroke has used it
        // as the source.
        cairo_pattern_t* picture = cairo_pop_group(cr);
        cairo_append_path(cr, line);
        cairo_path_destroy(line);
        cairo_set_source(cr, picture);
        cairo_stroke(cr);
        cairo_pattern_destroy(picture);
    }
    cairo_restore(cr);
}

void UIKitDrawing::drawText(std::string const& text, Ref<UIFont> font, Ref<UIColor> color, CGPoint point)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || text.empty() || !font || !color)
        return;
    std::unique_ptr<PangoLayout, void (*)(gpointer)> layout(pango_cairo_create_layout(cr), g_object_unref);
    // No width is set, so the text is laid out unwrapped and never ellipsized.
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    PangoFontDescription* description = pango_font_description_from_string(font->drawingDescription().c_str());
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);
    cairo_save(cr);
    // Pango draws the layout with its top-left corner at the current point, so point is the text's
    // top-left, not its baseline.
    cairo_move_to(cr, point.x, point.y);
    cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha());
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}
