// Drawing a drawn view's items with cairo (shapes, images) and pango (text).

#include "runtime/drawing/runtime_drawing.h"

#include "platform/uikit/drawing/cairo_pixels.h"
#include "platform/uikit/drawing/cairo_shapes.h"
#include "platform/uikit/drawing/pango_units.h"
#include "platform/uikit/drawing/ui_graphics.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/arguments/color_with_css.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>

using foundation::Value;

namespace {

// The text size when the style gives none; paintText raises any smaller size to 1.
constexpr double kDefaultFontSize = 16;

// Deleter for the unique_ptr that holds the layout; it drops the reference
// pango_cairo_create_layout returned.
struct LayoutUnref {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

// A rect that does not read falls back to the whole size at the origin. An item without a usable
// rect therefore covers the whole view, and a missing sprite means the whole image.
CGRect itemRect(Value const& rect, CGSize size)
{
    auto read = TGPluginParamHelper::getValueFromJSRect(rect, size);
    return read ? *read : CGRect { { 0, 0 }, size };
}

// Sets the cairo source to the CSS colour, or to the fallback when the first text does not parse;
// callers pass fixed literals as the fallback.
void setColour(cairo_t* cr, std::string_view css, std::string_view fallback)
{
    auto colour = runtime::colorWithCSS(css);
    if (!colour)
        colour = runtime::colorWithCSS(fallback);
    cairo_set_source_rgba(cr, colour->red(), colour->green(), colour->blue(), colour->alpha());
}

std::string text(Value const& styles, std::string_view key) { return TGPluginParamHelper::getStringValueInDict(styles, key).value_or(""); }

// A fill that is not a dictionary is a plain colour string (or nothing, which gives white), drawn
// with square corners and no border. A dictionary adds a corner radius and an optional border.
void fillRect(cairo_t* cr, CGRect r, Value const& fill)
{
    if (!fill.isDictionary()) {
        if (uikit::detail::addRoundedRect(cr, r, 0)) {
            setColour(cr, fill.isString() ? fill.asString() : "", "#FFFFFF");
            cairo_fill(cr);
        }
        return;
    }
    double const radius = TGPluginParamHelper::getFloatValueInDict(fill, "radius", 0);
    if (uikit::detail::addRoundedRect(cr, r, radius)) {
        setColour(cr, text(fill, "color"), "#FFFFFF");
        cairo_fill(cr);
    }
    double const border = TGPluginParamHelper::getFloatValueInDict(fill, "borderWidth", 0);
    // The border is stroked on a rect inset by half its width, so the stroke, which is centred on
    // the path, stays within r. For example, r 100 wide with border 4 gives a path 96 wide
    // starting at x+2, and the stroke spans x to x+100.
    CGRect const inner { { r.origin.x + border / 2, r.origin.y + border / 2 }, { r.size.width - border, r.size.height - border } };
    if (border > 0 && uikit::detail::addRoundedRect(cr, inner, radius, border)) {
        setColour(cr, text(fill, "borderColor"), "#000000");
        cairo_set_line_width(cr, border);
        cairo_stroke(cr);
    }
}

// Paints the image's sprite part, given in points, scaled to fill target.
void paintImage(cairo_t* cr, CGRect target, uikit::UIImage const& image, Value const& sprite)
{
    auto surface = uikit::detail::surfaceFromBitmap(image.bitmap());
    if (!surface || target.size.width <= 0 || target.size.height <= 0)
        return;
    // The sprite rect is read against the image's size in points, so with no sprite the whole
    // image is drawn.
    CGRect const part = itemRect(sprite, image.size());
    double const scale = image.scale();
    // Points become pixels through the image scale and are clamped to the bitmap. For example, at
    // scale 2 a sprite at x 10 that is 50 wide, on a 100-pixel-wide bitmap, gives x 20 and w
    // min(100, 80) = 80.
    double x = std::clamp(part.origin.x * scale, 0.0, double(image.pixelWidth()));
    double y = std::clamp(part.origin.y * scale, 0.0, double(image.pixelHeight()));
    double w = std::min(part.size.width * scale, image.pixelWidth() - x);
    double h = std::min(part.size.height * scale, image.pixelHeight() - y);
    // The negated tests also reject NaN sizes and sprites that begin at or past the bitmap's edge.
    if (!(w > 0) || !(h > 0))
        return;
    // Less than a pixel draws as one, from within the image: stretched any further, the image
    // could be past what cairo can scale, and the context would draw nothing more.
    if (w < 1) {
        w = 1;
        x = std::min(x, image.pixelWidth() - 1.0);
    }
    if (h < 1) {
        h = 1;
        y = std::min(y, image.pixelHeight() - 1.0);
    }
    // The sprite alone is the source, padded at its edges, so that sampling near them never
    // reads the pixels beside it.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> spriteSurface(
        cairo_surface_create_for_rectangle(surface.get(), x, y, w, h), &cairo_surface_destroy);
    // save and restore bracket the clip and the transform, so later items draw in the context's
    // own coordinates.
    cairo_save(cr);
    cairo_rectangle(cr, target.origin.x, target.origin.y, target.size.width, target.size.height);
    cairo_clip(cr);
    cairo_translate(cr, target.origin.x, target.origin.y);
    // Dividing the target size by the sprite's pixel size maps the w×h pixels exactly onto the
    // target.
    cairo_scale(cr, target.size.width / w, target.size.height / h);
    cairo_set_source_surface(cr, spriteSurface.get(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Lays the text out at the item's width, wrapping at words and then at characters. It places the
// text vertically within r and clips it to r.
void paintText(cairo_t* cr, CGRect r, std::string const& content, bool rich, Value const& styles)
{
    std::unique_ptr<PangoLayout, LayoutUnref> layout(pango_cairo_create_layout(cr));
    PangoFontDescription* font = pango_font_description_new();
    auto const family = text(styles, "family");
    pango_font_description_set_family(font, family.empty() ? "sans-serif" : family.c_str());
    double const size = TGPluginParamHelper::getFloatValueInDict(styles, "size", kDefaultFontSize);
    // The absolute size is in pango units; a size under 1 is drawn at 1.
    pango_font_description_set_absolute_size(font, std::max(1.0, size) * PANGO_SCALE);
    if (text(styles, "weight") == "bold")
        pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    if (text(styles, "style") == "italic")
        pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    // A negative rect width is taken as 0.
    pango_layout_set_width(layout.get(), uikit::detail::pangoUnits(std::max(0.0, r.size.width)));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    auto const align = text(styles, "align");
    pango_layout_set_alignment(layout.get(), align == "center" ? PANGO_ALIGN_CENTER : align == "right" ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
    bool marked = false;
    if (rich) {
        // Rich text has <br>, <br/>, <BR /> and the like turned into newlines before the markup is
        // parsed, since pango markup has no br element.
        static std::regex const lineBreak("<br\\s*/?>", std::regex::icase);
        auto const markup = std::regex_replace(content, lineBreak, "\n");
        // A first parse, with every output discarded, tells whether the markup is valid before the
        // layout is given it.
        marked = pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, nullptr);
        if (marked)
            pango_layout_set_markup(layout.get(), markup.c_str(), -1);
    }
    // Markup that does not parse is shown as the text it is.
    if (!marked)
        pango_layout_set_text(layout.get(), content.c_str(), -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    auto const vertical = text(styles, "verticalAlign");
    // Centred by default: r at y 10 and 100 high, with text 30 high, gives y 45. Top and bottom
    // put the text against that edge. Text taller than r begins above it and is cut by the clip.
    double y = r.origin.y + (r.size.height - height) / 2;
    if (vertical == "top")
        y = r.origin.y;
    else if (vertical == "bottom")
        y = r.origin.y + r.size.height - height;
    cairo_save(cr);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(cr);
    // The colour is set after the clip and before the move, so it is the source for this text only
    // within the saved state.
    setColour(cr, text(styles, "color"), "#000000");
    cairo_move_to(cr, r.origin.x, y);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}

namespace runtime {

// Items draw into a group of their own, so that clearing takes away only the view's own
// drawing and not what lies behind it.
void RuntimeDrawing::drawNativeView(Ref<TGNativeView> view)
{
    // Nothing is drawn without a current context or a view.
    cairo_t* cr = uikit::UIGraphicsGetCurrentContext();
    if (!cr || !view)
        return;
    CGSize const size = view->bounds().size;
    cairo_push_group(cr);
    for (auto const& item : view->items()) {
        // Each item's rect is read against the view's bounds size.
        CGRect const r = itemRect(item.rect, size);
        switch (item.kind) {
        case TGNativeView::Item::Kind::rect:
            fillRect(cr, r, item.style);
            break;
        case TGNativeView::Item::Kind::image:
            // An image item without an image draws nothing.
            if (item.image)
                paintImage(cr, r, *item.image, item.style);
            break;
        case TGNativeView::Item::Kind::text:
            paintText(cr, r, item.text, item.rich, item.style);
            break;
        case TGNativeView::Item::Kind::clear:
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            if (uikit::detail::addRoundedRect(cr, r, 0))
                cairo_fill(cr);
            // Restoring the state puts the operator back, so the items after a clear draw over it
            // as usual.
            cairo_restore(cr);
            break;
        // Input items draw nothing here.
        case TGNativeView::Item::Kind::input:
            break;
        }
    }
    // The group becomes the source and is painted once with the default operator, so the cleared
    // parts show what lay behind the view.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

}
