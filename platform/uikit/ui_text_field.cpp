/*
 * Shows a text field's state through a label that fills the field and takes no touches. Each
 * setter stores its value and calls showText, which chooses between the placeholder, secure dots
 * and the plain text. type() simulates editing: it takes first responder, replaces the text, then
 * sends the editing-changed event.
 */
#include "platform/uikit/ui_text_field.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace uikit {

namespace {

// How secure entry shows each character typed.
constexpr char kSecureDot[] = "\u2022";

std::size_t characterCount(std::string const& utf8)
{
    std::size_t count = 0;
    // Counts every byte that is not a UTF-8 continuation byte, that is, one per code point. For
    // example, a two-byte accented letter counts as 1.
    for (unsigned char c : utf8)
        count += (c & 0xC0) != 0x80;
    return count;
}

}

OBJC_DEFINE_CLASS(UITextField)

void UITextField::defineMethods(objc::ClassBuilder<UITextField>& b)
{
    b.property("text", &UITextField::text, &UITextField::setText);
    b.property("placeholder", &UITextField::placeholder, &UITextField::setPlaceholder);
    b.method("isSecureTextEntry", &UITextField::isSecureTextEntry);
    b.method("setSecureTextEntry:", &UITextField::setSecureTextEntry);
    b.method("isEditing", &UITextField::isEditing);
    b.property("font", &UITextField::font, &UITextField::setFont);
    b.property("textColor", &UITextField::textColor, &UITextField::setTextColor);
}

UITextField::UITextField()
    : m_textColor(UIColor::labelColor())
    , m_shown(objc::make<UILabel>())
{
    // The label resizes along with the field, so it always fills the bounds.
    m_shown->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_shown->setUserInteractionEnabled(false);
    addSubview(m_shown);
    showText();
}

void UITextField::setText(std::string text)
{
    m_text = std::move(text);
    showText();
}

void UITextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    showText();
}

void UITextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    showText();
}

void UITextField::setTextColor(Ref<UIColor> color)
{
    // Passing null restores the default label colour.
    m_textColor = color ? std::move(color) : UIColor::labelColor();
    showText();
}

void UITextField::showText()
{
    // Empty text shows the placeholder in the placeholder colour, whatever the secure or
    // text-colour settings are.
    if (m_text.empty()) {
        m_shown->setText(m_placeholder);
        m_shown->setTextColor(UIColor::placeholderTextColor());
        return;
    }
    std::string shown;
    if (m_secure) {
        // One dot per code point, so a three-character text shows three dots.
        for (std::size_t i = characterCount(m_text); i > 0; --i)
            shown += kSecureDot;
    }
    m_shown->setText(m_secure ? shown : m_text);
    m_shown->setTextColor(m_textColor);
}

void UITextField::type(std::string text)
{
    // A disabled field ignores typing: it does not take first responder, change its text or send
    // the event.
    if (!isEnabled())
        return;
    becomeFirstResponder();
    setText(std::move(text));
    // The event is sent after the text is set and after the field becomes first responder, so
    // handlers see the new text and see isEditing as true.
    sendActionsForControlEvents(UIControlEventEditingChanged);
}

}
