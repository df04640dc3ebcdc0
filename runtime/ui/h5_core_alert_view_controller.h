#pragma once

// The runtime's alert laid against the top or the bottom edge: a title, a text and a row of
// buttons over a dimmed cover. A tap on a button tells the delegate (held weakly)
// "alertViewController:clickedButtonAtIndex:" with the button's position in the list; the
// controller stays until whoever presented it dismisses it.
//
// Test face: tapButtonAtIndex() stands for the person, while the controller is presented.
// Threading: main thread only.

#include "platform/uikit/ui_view_controller.h"

#include <string>
#include <vector>

enum H5CoreAlertVerticalAlign : uikit::NSInteger {
    H5CoreAlertVerticalAlignTop = 1,
    H5CoreAlertVerticalAlignBottom = 2,
};

class H5CoreAlertViewController : public uikit::UIViewController {
    OBJC_CLASS(H5CoreAlertViewController, uikit::UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<H5CoreAlertViewController>&);
    // The delegate's protocol, H5CoreAlertViewControllerDelegate.
    static objc::Protocol* delegateProtocol();

    H5CoreAlertViewController() = default;

    // "initWithTitle:withContent:withButtons:withVerticalAlign:".
    Ref<H5CoreAlertViewController> initWithTitle(std::string title, std::string content, std::vector<std::string> buttons,
        uikit::NSInteger verticalAlign);

    std::string const& content() const { return m_content; }
    std::vector<std::string> const& buttons() const { return m_buttons; }
    uikit::NSInteger verticalAlign() const { return m_verticalAlign; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    void loadView() override;

    // Test face. False when not presented or there is no such button.
    bool tapButtonAtIndex(std::size_t index);

private:
    std::string m_content;
    std::vector<std::string> m_buttons;
    uikit::NSInteger m_verticalAlign { H5CoreAlertVerticalAlignTop };
    Weak<NSObject> m_delegate;
};
