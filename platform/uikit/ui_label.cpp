#include "platform/uikit/ui_label.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/cairo_pixels.h"
#include "platform/uikit/ui_graphics.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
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
        pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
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

OBJC_DEFINE_CLASS(UILabel)

void UILabel::defineMethods(objc::ClassBuilder<UILabel>& b)
{
    b.property("text", &UILabel::text, &UILabel::setText);
    b.property("font", &UILabel::font, &UILabel::setFont);
    b.property("textColor", &UILabel::textColor, &UILabel::setTextColor);
    b.property("textAlignment", &UILabel::textAlignment, &UILabel::setTextAlignment);
    b.property("numberOfLines", &UILabel::numberOfLines, &UILabel::setNumberOfLines);
}

UILabel::UILabel()
    : m_font(UIFont::systemFontOfSize(17))
    , m_textColor(UIColor::blackColor())
{
}

UILabel::UILabel(CGRect frame)
    : UILabel()
{
    setFrame(frame);
}

void UILabel::setText(std::string text)
{
    m_text = std::move(text);
    setNeedsDisplay();
}

void UILabel::setFont(Ref<UIFont> font)
{
    m_font = font ? std::move(font) : UIFont::systemFontOfSize(17);
    setNeedsDisplay();
}

void UILabel::setTextColor(Ref<UIColor> color)
{
    m_textColor = color ? std::move(color) : UIColor::blackColor();
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSInteger alignment)
{
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(NSInteger lines)
{
    m_numberOfLines = std::max<NSInteger>(0, lines);
    setNeedsDisplay();
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    if (m_text.empty())
        return {};
    detail::Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    detail::Context cr(cairo_create(scratch.get()));
    bool const wraps = m_numberOfLines != 1 && size.width > 0;
    auto layout = makeLayout(cr.get(), *this, wraps ? size.width : 0);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return { std::ceil(logical.width / double(PANGO_SCALE)), std::ceil(logical.height / double(PANGO_SCALE)) };
}

void UILabel::drawRect(CGRect)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    if (!cr || m_text.empty())
        return;
    CGRect const area = bounds();
    auto layout = makeLayout(cr, *this, area.size.width);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    CGFloat const height = logical.height / double(PANGO_SCALE);
    cairo_save(cr);
    cairo_move_to(cr, area.origin.x, area.origin.y + (area.size.height - height) / 2);
    auto const color = m_textColor->resolvedColorWithUserInterfaceStyle(effectiveUserInterfaceStyle());
    cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha());
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
}

}
