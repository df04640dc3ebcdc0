#pragma once

// The older alert: a title, a message, buttons with the cancel button first (index 0), and text
// fields by its style. show() puts it on screen; its delegate gets "alertView:..." calls
// (ui_legacy_modal_view.h).
//
// Test face: type into textFieldAtIndex(0) and tapButtonAtIndex().
// Threading: main thread only.

#include "platform/uikit/ui_legacy_modal_view.h"
#include "platform/uikit/ui_text_field.h"

#include <optional>
#include <string>
#include <vector>

namespace uikit {

enum UIAlertViewStyle : NSInteger {
    UIAlertViewStyleDefault = 0,
    UIAlertViewStyleSecureTextInput = 1,
    UIAlertViewStylePlainTextInput = 2,
    UIAlertViewStyleLoginAndPasswordInput = 3,
};

class UIAlertView : public UILegacyModalView {
    OBJC_CLASS(UIAlertView, UILegacyModalView)
public:
    static void defineMethods(objc::ClassBuilder<UIAlertView>&);
    UIAlertView();

    // "initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:".
    Ref<UIAlertView> initWithTitle(std::string title, std::string message, Ref<NSObject> delegate,
        std::optional<std::string> cancelButtonTitle, std::vector<std::string> const& otherButtonTitles);

    std::string const& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }
    NSInteger alertViewStyle() const { return m_style; }
    void setAlertViewStyle(NSInteger style);
    // Raises NSRangeException for an index the style has no field for.
    Ref<UITextField> textFieldAtIndex(NSInteger index) const;
    void show() { present(); }

    // Test face: the shown alert views, oldest first.
    static std::vector<Ref<UIAlertView>> visibleAlertViews();

private:
    std::string m_message;
    NSInteger m_style { UIAlertViewStyleDefault };
    std::vector<Ref<UITextField>> m_textFields;
};

}
