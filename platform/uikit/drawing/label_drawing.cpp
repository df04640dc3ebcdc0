// Laying out, measuring and drawing a label's text with pango.

#include "platform/uikit/drawing/uikit_drawing.h"

#include "platform/uikit/drawing/cairo_pixels.h"
#include "platform/uikit/drawing/pango_units.h"
#include "platform/uikit/drawing/ui_graphics.h"
#include "platform/uikit/ui_label.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

namespace uikit {

namespace {

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

PangoAlignment pangoAlignment(NSInteger alignment)
{
    switch (alignment) {
    case NSTextAlignmentCenter:
        return PANGO_ALIGN_CENTER;
    case NSTextAlignmentRight:
        return PANGO_ALIGN_RIGHT;
    default:
        return PANGO_ALIGN_LEFT;
    }
}

// The label's text laid out for cr; width 0 lays out without wrapping.
Layout makeLayout(cairo_t* cr, UILabel const& label, CGFloat width)
{
    Layout layout(pango_cairo_create_layout(cr));
    // Metrics that do not follow the device's pixels: text measured on a scratch surface then
    // fits when it is drawn at the screen's scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), options);
    cairo_font_options_destroy(options);
    pango_layout_context_changed(layout.get());
    pango_layout_set_text(layout.get(), label.text().c_str(), -1);
    PangoFontDescription* font = pango_font_description_from_string(label.font()->drawingDescription().c_str());
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    pango_layout_set_alignment(layout.get(), pangoAlignment(label.textAlignment()));
    if (width > 0) {
        pango_layout_set_width(layout.get(), detail::pangoUnits(width));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        if (label.numberOfLines() > 0) {
            pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
            // A negative height counts lines.
            pango_layout_set_height(layout.get(), static_cast<int>(-label.numberOfLines()));
        }
    }
    return layout;
}

}

CGSize UIKitDrawing::sizeOfLabel(Ref<UILabel> label, CGSize size)
{
    if (!label || label->text().empty())
        return {};
    detail::Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    detail::Context cr(cairo_create(scratch.get()));
    bool const wraps = label->numberOfLines() != 1 && size.width > 0;
    auto layout = makeLayout(cr.get(), *label, wraps ? size.width : 0);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return { std::ceil(logical.width / double(PANGO_SCALE)), std::ceil(logical.height / double(PANGO_SCALE)) };
}

void UIKitDrawing::drawLabel(Ref<UILabel> label)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || !label || label->text().empty())
        return;
    CGRect const area = label->bounds();
    auto layout = makeLayout(cr, *label, area.size.width);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    CGFloat const height = logical.height / double(PANGO_SCALE);
    cairo_save(cr);
    cairo_move_to(cr, area.origin.x, area.origin.y + (area.size.height - height) / 2);
    auto const color = label->textColor()->resolvedColorWithUserInterfaceStyle(label->effectiveUserInterfaceStyle());
    cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha());
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}
