#pragma once

// Internal: what the older alert view and action sheet share. Buttons are numbered in the order
// they were added; a shown view is held by the system until it is dismissed. Its delegate
// (held weakly) hears, by dynamic send and only for the selectors it answers,
// "<kind>:clickedButtonAtIndex:" when the person taps a button, then
// "<kind>:willDismissWithButtonIndex:" at once and "<kind>:didDismissWithButtonIndex:" on the
// next main-loop turn. A dismissal from code (dismissWithClickedButtonIndex:animated:) sends
// only the two dismissal calls, never the click.
//
// Test face: tapButtonAtIndex() stands for the person; visibleViews() lists what is shown.
// Threading: main thread only.

#include "platform/uikit/ui_view.h"

#include <string>
#include <string_view>
#include <vector>

namespace uikit {

class UILegacyModalView : public UIView {
    OBJC_CLASS(UILegacyModalView, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UILegacyModalView>&);
    UILegacyModalView() = default;

    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }
    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }

    // Answers the new button's index.
    NSInteger addButtonWithTitle(std::string title);
    NSInteger numberOfButtons() const { return static_cast<NSInteger>(m_buttons.size()); }
    // Empty out of range.
    std::string buttonTitleAtIndex(NSInteger index) const;
    // -1 when there is none.
    NSInteger cancelButtonIndex() const { return m_cancelButtonIndex; }
    void setCancelButtonIndex(NSInteger index) { m_cancelButtonIndex = index; }
    bool isVisible() const { return m_visible; }
    void dismissWithClickedButtonIndex(NSInteger index, bool animated);

    // Test face. False when the view is not shown or has no such button.
    bool tapButtonAtIndex(NSInteger index);
    static std::vector<Ref<UILegacyModalView>> const& visibleViews();
    static void resetVisibleViews();

protected:
    // "alertView" or "actionSheet": the first keyword of the delegate's selectors.
    void setDelegateKind(std::string_view kind) { m_kind = kind; }
    void present();

private:
    void tellDelegate(std::string_view call, NSInteger index);

    std::string_view m_kind;
    std::string m_title;
    std::vector<std::string> m_buttons;
    NSInteger m_cancelButtonIndex { -1 };
    bool m_visible { false };
    Weak<NSObject> m_delegate;
};

}
