/*
 * Implements the older alert on top of the legacy modal view. initWithTitle adds the cancel button
 * first, setting the cancel index to the index it gets, then the other titles in order; show
 * presents it. The style setter rebuilds the text fields on every call, textFieldAtIndex raises
 * for indexes outside them, and visibleAlertViews narrows the visible legacy views to alert views.
 */
#include "platform/uikit/ui_alert_view.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/exception.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIAlertView)

void UIAlertView::defineMethods(objc::ClassBuilder<UIAlertView>& b)
{
    b.property("message", &UIAlertView::message, &UIAlertView::setMessage);
    b.property("alertViewStyle", &UIAlertView::alertViewStyle, &UIAlertView::setAlertViewStyle);
    b.method("textFieldAtIndex:", &UIAlertView::textFieldAtIndex);
    b.method("show", &UIAlertView::show);
}

UIAlertView::UIAlertView() { setDelegateKind("alertView"); }

Ref<UIAlertView> UIAlertView::initWithTitle(std::string title, std::string message, Ref<NSObject> delegate,
    std::optional<std::string> cancelButtonTitle, std::vector<std::string> const& otherButtonTitles)
{
    setTitle(std::move(title));
    m_message = std::move(message);
    setDelegate(std::move(delegate));
    // Without a cancel title no cancel index is set here, and the other buttons start from the
    // first index.
    if (cancelButtonTitle)
        setCancelButtonIndex(addButtonWithTitle(std::move(*cancelButtonTitle)));
    for (auto const& other : otherButtonTitles)
        addButtonWithTitle(other);
    return Ref<UIAlertView>(this);
}

void UIAlertView::setAlertViewStyle(NSInteger style)
{
    m_style = style;
    // Login-and-password takes two fields, the default style none, and each of the other styles
    // one.
    std::size_t const fields = style == UIAlertViewStyleLoginAndPasswordInput ? 2
        : style == UIAlertViewStyleDefault                                      ? 0
                                                                                : 1;
    // The old fields are dropped, so fields fetched before a style change are no longer the
    // alert's.
    m_textFields.clear();
    for (std::size_t i = 0; i < fields; ++i) {
        auto field = objc::make<UITextField>();
        // In the secure style its only field is secure; in login-and-password only the second
        // field (index 1) is.
        field->setSecureTextEntry(style == UIAlertViewStyleSecureTextInput || i == 1);
        m_textFields.push_back(field);
    }
}

Ref<UITextField> UIAlertView::textFieldAtIndex(NSInteger index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_textFields.size())
        objc::raise("NSRangeException", "textFieldIndex (" + std::to_string(index) + ") is outside of the bounds of the array of text fields");
    return m_textFields[static_cast<std::size_t>(index)];
}

std::vector<Ref<UIAlertView>> UIAlertView::visibleAlertViews()
{
    std::vector<Ref<UIAlertView>> alerts;
    for (auto const& view : visibleViews())
        if (auto alert = objc::ref_cast<UIAlertView>(view))
            alerts.push_back(alert);
    return alerts;
}

}
