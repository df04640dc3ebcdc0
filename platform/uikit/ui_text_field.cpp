#include "platform/uikit/ui_text_field.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(UITextField)

void UITextField::defineMethods(objc::ClassBuilder<UITextField>& b)
{
    b.property("text", &UITextField::text, &UITextField::setText);
    b.property("placeholder", &UITextField::placeholder, &UITextField::setPlaceholder);
    b.method("isSecureTextEntry", &UITextField::isSecureTextEntry);
    b.method("setSecureTextEntry:", &UITextField::setSecureTextEntry);
    b.method("isEditing", &UITextField::isEditing);
}

void UITextField::type(std::string text)
{
    if (!isEnabled())
        return;
    becomeFirstResponder();
    m_text = std::move(text);
    sendActionsForControlEvents(UIControlEventEditingChanged);
}

}
