#pragma once

// A one-line text input: its text, a placeholder shown while the text is empty, and editing as
// the first responder (the keyboard is up while it edits). Changes by the person editing send
// UIControlEventEditingChanged.
//
// Test face: type() stands for the person: the field starts editing and its text becomes the
// typed text.
// Threading: main thread only.

#include "platform/uikit/ui_control.h"

#include <string>

namespace uikit {

inline constexpr NSUInteger UIControlEventEditingChanged = 1 << 17;

class UITextField : public UIControl {
    OBJC_CLASS(UITextField, UIControl)
public:
    static void defineMethods(objc::ClassBuilder<UITextField>&);
    UITextField() = default;

    std::string const& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    std::string const& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder) { m_placeholder = std::move(placeholder); }
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure) { m_secure = secure; }
    bool isEditing() const { return isFirstResponder(); }

    bool canBecomeFirstResponder() const override { return true; }

    // Test face.
    void type(std::string text);

private:
    std::string m_text;
    std::string m_placeholder;
    bool m_secure { false };
};

}
