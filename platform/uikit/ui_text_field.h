#pragma once

// A one-line text input: its text, a placeholder shown while the text is empty, and editing as
// the first responder (the keyboard is up while it edits). Changes by the person editing send
// UIControlEventEditingChanged.
//
// Drawing: the text (dots for secure entry), or the placeholder in the placeholder colour, left
// aligned and centred vertically in the bounds, in its font (the system font of 17 points
// unless set) and text colour (the label colour unless set).
//
// Test face: type() stands for the person: the field starts editing and its text becomes the
// typed text.
// Threading: main thread only.

#include "platform/uikit/ui_control.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_label.h"

#include <string>

namespace uikit {

inline constexpr NSUInteger UIControlEventEditingChanged = 1 << 17;

class UITextField : public UIControl {
    OBJC_CLASS(UITextField, UIControl)
public:
    static void defineMethods(objc::ClassBuilder<UITextField>&);
    UITextField();

    std::string const& text() const { return m_text; }
    void setText(std::string text);
    std::string const& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    bool isEditing() const { return isFirstResponder(); }
    Ref<UIFont> font() const { return m_shown->font(); }
    void setFont(Ref<UIFont> font) { m_shown->setFont(std::move(font)); }
    Ref<UIColor> textColor() const { return m_textColor; }
    void setTextColor(Ref<UIColor> color);

    bool canBecomeFirstResponder() const override { return true; }

    // Test face.
    void type(std::string text);

private:
    // What the field shows: the text, its dots or the placeholder.
    void showText();

    std::string m_text;
    std::string m_placeholder;
    bool m_secure { false };
    Ref<UIColor> m_textColor;
    Ref<UILabel> m_shown;
};

}
