/*
 * Keeps a label's text, attributed text, font, colour, alignment and line count. Each setter marks
 * the view for redraw, and sizing and drawing go to the drawing module only when the plain text is
 * non-empty.
 */
#include "platform/uikit/ui_label.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/drawing_module.h"

#include <algorithm>

namespace uikit {

OBJC_DEFINE_CLASS(UILabel)

void UILabel::defineMethods(objc::ClassBuilder<UILabel>& b)
{
    b.property("text", &UILabel::text, &UILabel::setText);
    b.property("attributedText", &UILabel::attributedText, &UILabel::setAttributedText);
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
    // Setting plain text drops the attributed text, so the two never disagree about what is shown.
    m_attributedText = nullptr;
    setNeedsDisplay();
}

void UILabel::setAttributedText(Ref<NSAttributedString> text)
{
    // The plain text mirrors the attributed string so that the emptiness checks in sizeThatFits
    // and drawRect see it. A null string empties both.
    m_text = text ? text->string() : std::string();
    m_attributedText = std::move(text);
    setNeedsDisplay();
}

void UILabel::setFont(Ref<UIFont> font)
{
    // Null falls back to the same default the constructor uses, so m_font is never null.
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
    // Negative counts are clamped to 0, the as-many-lines setting; for example, -3 becomes 0.
    m_numberOfLines = std::max<NSInteger>(0, lines);
    setNeedsDisplay();
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    // An empty label measures zero by zero without calling the drawing module, whatever size is
    // offered.
    if (m_text.empty())
        return {};
    return drawing_module::sizeOfLabel(*this, size);
}

void UILabel::drawRect(CGRect)
{
    if (!m_text.empty())
        drawing_module::drawLabel(*this);
}

}
