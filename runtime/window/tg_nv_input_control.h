#pragma once

// An input field that a drawn view places at a rectangle: a text field (slaveView) filling it.
// Styles: "placeholder", "value" (the starting text), "type" ("password" hides the text) and
// "wid" (the page the control belongs to). Focus follows the field being the first responder.
//
// Threading: main thread only.

#include "platform/foundation/value.h"
#include "platform/uikit/ui_text_field.h"
#include "platform/uikit/ui_view.h"

#include <string>

class TGNVInputControl : public uikit::UIView {
    OBJC_CLASS(TGNVInputControl, uikit::UIView)
public:
    static void defineMethods(objc::ClassBuilder<TGNVInputControl>&);

    TGNVInputControl();
    void applyStyles(foundation::Value const& styles);
    foundation::Value const& styles() const { return m_styles; }

    Ref<uikit::UITextField> slaveView() const { return m_field; }
    bool hasFocus() const;
    void setFocus(bool focus);

    void layoutSubviews() override;

private:
    Ref<uikit::UITextField> m_field;
    foundation::Value m_styles;
    bool m_focus { false };
};
