// Laying out, measuring and drawing a label's text, and measuring plain text, with pango.

#include "platform/uikit/drawing/uikit_drawing.h"

#include "platform/uikit/drawing/cairo_pixels.h"
#include "platform/uikit/drawing/pango_units.h"
#include "platform/uikit/drawing/ui_graphics.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_label.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace uikit {

namespace {

struct LayoutDeleter {
    // Releases the layout's GObject reference when the unique_ptr goes.
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

PangoAlignment pangoAlignment(NSInteger alignment)
{
    // Any alignment other than centre and right, justified included, lays out from the left.
    switch (alignment) {
    case NSTextAlignmentCenter:
        return PANGO_ALIGN_CENTER;
    case NSTextAlignmentRight:
        return PANGO_ALIGN_RIGHT;
    default:
        return PANGO_ALIGN_LEFT;
    }
}

// How text is laid out: width 0 lays out without wrapping; lines 0 does not count lines.
struct TextLayout {
    // These are references, so a TextLayout must not outlive the text and font it names; the
    // callers build it as a temporary within one call.
    std::string const& text;
    UIFont const& font;
    NSInteger alignment;
    CGFloat width;
    NSInteger lines;
    // Runs over the text, when it is attributed.
    NSAttributedString const* attributed { nullptr };
    // Used only to resolve the runs' colours.
    NSInteger interfaceStyle { 0 };
};

// Clamps to 0–1 and scales to pango's 16-bit channels, rounding to nearest: 0.5 gives 32767.5 plus
// 0.5, which is 32768.
std::uint16_t colourChannel(CGFloat value) { return static_cast<std::uint16_t>(std::clamp<CGFloat>(value, 0, 1) * 65535 + 0.5); }

// The runs' fonts and colours as pango attributes; a run without one keeps the layout's.
void applyRuns(PangoLayout* layout, TextLayout const& text)
{
    if (!text.attributed)
        return;
    PangoAttrList* list = pango_attr_list_new();
    for (auto const& run : text.attributed->runs()) {
        // Pango reads an attribute's indices as byte offsets into the layout's UTF-8 text, so each
        // run's start and length are taken as a byte range.
        auto const start = static_cast<guint>(run.start);
        auto const end = static_cast<guint>(run.start + run.length);
        // Stamps the run's range on the attribute and gives it to the list, which then owns it.
        auto add = [&](PangoAttribute* attribute) {
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_insert(list, attribute);
        };
        if (run.font) {
            PangoFontDescription* font = pango_font_description_from_string(run.font->drawingDescription().c_str());
            add(pango_attr_font_desc_new(font));
            // The attribute keeps its own copy of the description, so this one is freed at once.
            pango_font_description_free(font);
        }
        if (run.color) {
            auto const color = run.color->resolvedColorWithUserInterfaceStyle(text.interfaceStyle);
            add(pango_attr_foreground_new(colourChannel(color->red()), colourChannel(color->green()), colourChannel(color->blue())));
            // Pango's foreground colour has no alpha, so alpha goes in as a separate attribute
            // over the same range.
            add(pango_attr_foreground_alpha_new(colourChannel(color->alpha())));
        }
    }
    // The layout takes its own reference to the list, so ours is dropped.
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
}

Layout makeLayout(cairo_t* cr, TextLayout const& text)
{
    Layout layout(pango_cairo_create_layout(cr));
    // Metrics that do not follow the device's pixels: text measured on a scratch surface then
    // fits when it is drawn at the screen's scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), options);
    cairo_font_options_destroy(options);
    // Tells the layout its context's font options changed, so what it lays out next uses them.
    pango_layout_context_changed(layout.get());
    pango_layout_set_text(layout.get(), text.text.c_str(), -1);
    PangoFontDescription* font = pango_font_description_from_string(text.font.drawingDescription().c_str());
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    // The runs go on after the base font so that, within their ranges, their fonts and colours
    // win.
    applyRuns(layout.get(), text);
    pango_layout_set_alignment(layout.get(), pangoAlignment(text.alignment));
    if (text.width > 0) {
        // pangoUnits converts the width, saturating rather than overflowing on a huge value.
        pango_layout_set_width(layout.get(), detail::pangoUnits(text.width));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        if (text.lines > 0) {
            // Ellipsizing and the line limit are set only when there is a width, so a layout
            // without wrapping is never cut.
            pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
            // A negative height counts lines.
            pango_layout_set_height(layout.get(), static_cast<int>(-text.lines));
        }
    }
    return layout;
}

// The label's text laid out for cr.
Layout makeLayout(cairo_t* cr, UILabel const& label, CGFloat width)
{
    return makeLayout(cr, TextLayout { label.text(), *label.font(), label.textAlignment(), width, label.numberOfLines(),
                              label.attributedText().get(), label.effectiveUserInterfaceStyle() });
}

// Logical extents in points, as laid out on a scratch surface.
CGSize measured(TextLayout const& text)
{
    // A 1 by 1 scratch surface lets text be measured with no current graphics context.
    detail::Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    detail::Context cr(cairo_create(scratch.get()));
    auto layout = makeLayout(cr.get(), text);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // Logical extents include line spacing, not only the inked glyphs.
    return { logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE) };
}

}

CGSize UIKitDrawing::sizeOfLabel(Ref<UILabel> label, CGSize size)
{
    if (!label || label->text().empty())
        return {};
    // A label of exactly one line, or a size without a positive width, is measured unwrapped, as a
    // single line as long as its text.
    bool const wraps = label->numberOfLines() != 1 && size.width > 0;
    CGSize const text = measured({ label->text(), *label->font(), label->textAlignment(), wraps ? size.width : 0,
        label->numberOfLines(), label->attributedText().get() });
    // Rounded up to whole points, e.g. 20.3 by 17.1 gives 21 by 18; the height is not cut to
    // size.height.
    return { std::ceil(text.width), std::ceil(text.height) };
}

CGSize UIKitDrawing::sizeOfText(std::string const& text, Ref<UIFont> font, CGSize size)
{
    if (text.empty() || !font)
        return {};
    CGSize const laid = measured({ text, *font, NSTextAlignmentLeft, std::max<CGFloat>(size.width, 0), 0 });
    // Each axis is capped only where its limit is positive: a laid width of 150 against a limit of
    // 100 gives 100, and against 0 stays 150. Unlike sizeOfLabel, nothing is rounded up.
    auto within = [](CGFloat length, CGFloat limit) { return limit > 0 ? std::min(length, limit) : length; };
    return { within(laid.width, size.width), within(laid.height, size.height) };
}

void UIKitDrawing::drawLabel(Ref<UILabel> label)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || !label || label->text().empty())
        return;
    CGRect const area = label->bounds();
    // Wraps at the bounds' width, whatever width sizeOfLabel was given.
    auto layout = makeLayout(cr, *label, area.size.width);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    CGFloat const height = logical.height / double(PANGO_SCALE);
    cairo_save(cr);
    // Centres the laid-out height in the bounds: a height of 17 in bounds 40 tall starts 11.5
    // down; taller text gets a negative offset and overflows both edges.
    cairo_move_to(cr, area.origin.x, area.origin.y + (area.size.height - height) / 2);
    // The text colour is the base, and the runs' foreground attributes override it within their
    // ranges.
    auto const color = label->textColor()->resolvedColorWithUserInterfaceStyle(label->effectiveUserInterfaceStyle());
    cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha());
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}
