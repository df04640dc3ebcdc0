#pragma once

// A view that shows text in one font and colour: aligned left, centred or right, centred
// vertically, wrapped at word boundaries onto at most numberOfLines lines (0: as many as
// needed; the last line shown ends with an ellipsis when text is cut). Attributed text shows its
// runs in their own fonts and colours, the label's font and colour where a run names none;
// setting it sets the text to its string, and setting the text drops it.
//
// Threading: main thread only.

#include "platform/uikit/ns_attributed_string.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_view.h"

#include <string>

namespace uikit {

class UILabel : public UIView {
    OBJC_CLASS(UILabel, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UILabel>&);
    UILabel();
    explicit UILabel(CGRect frame);

    std::string const& text() const { return m_text; }
    void setText(std::string text);
    Ref<NSAttributedString> attributedText() const { return m_attributedText; }
    void setAttributedText(Ref<NSAttributedString> text);
    // The system font of 17 points unless set; setting null restores it.
    Ref<UIFont> font() const { return m_font; }
    void setFont(Ref<UIFont> font);
    // Black unless set; setting null restores it.
    Ref<UIColor> textColor() const { return m_textColor; }
    void setTextColor(Ref<UIColor> color);
    NSInteger textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSInteger alignment);
    NSInteger numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(NSInteger lines);

    // The text's size when laid out within size.width (unbounded when 0), in whole points.
    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

private:
    std::string m_text;
    Ref<NSAttributedString> m_attributedText;
    Ref<UIFont> m_font;
    Ref<UIColor> m_textColor;
    NSInteger m_textAlignment { NSTextAlignmentLeft };
    NSInteger m_numberOfLines { 1 };
};

}
