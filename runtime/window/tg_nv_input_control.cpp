/*
 * Wraps one text field that fills the control and applies page styles to it. The control keeps the
 * focus a page asked for alongside asking the field, so hasFocus answers true from either.
 */
#include "runtime/window/tg_nv_input_control.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGNVInputControl)

void TGNVInputControl::defineMethods(objc::ClassBuilder<TGNVInputControl>& b)
{
    b.property("slaveView", &TGNVInputControl::slaveView);
    b.property("hasFocus", &TGNVInputControl::hasFocus);
    b.method("setFocus:", &TGNVInputControl::setFocus);
}

TGNVInputControl::TGNVInputControl()
    : m_field(objc::make<uikit::UITextField>())
{
    addSubview(m_field);
}

void TGNVInputControl::applyStyles(foundation::Value const& styles)
{
    m_styles = styles;
    if (styles["placeholder"].isString())
        m_field->setPlaceholder(styles["placeholder"].asString());
    if (styles["value"].isString())
        m_field->setText(styles["value"].asString());
    // Worked out again on every call, so styles without "type": "password" turn hidden entry back
    // off.
    m_field->setSecureTextEntry(styles["type"].isString() && styles["type"].asString() == "password");
}

// The field may not become first responder outside a window; the control then keeps the
// focus asked for, so pages see what they set.
bool TGNVInputControl::hasFocus() const { return m_field->isFirstResponder() || m_focus; }

void TGNVInputControl::setFocus(bool focus)
{
    // Recorded before the field is asked, so the requested focus is kept even when the field
    // refuses it.
    m_focus = focus;
    if (focus)
        m_field->becomeFirstResponder();
    else
        m_field->resignFirstResponder();
}

void TGNVInputControl::layoutSubviews() { m_field->setFrame(bounds()); }
