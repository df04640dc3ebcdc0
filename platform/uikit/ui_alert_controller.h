#pragma once

// An alert or an action sheet: a title, a message, buttons (alert actions, in the order they
// were added) and, for alerts, text fields. Presented like any controller; its presentation
// leaves the presenter on screen. On the pad idiom an action sheet is presented as a popover,
// so it has a popover presentation controller to point with; elsewhere it has none.
//
// The platform's rules: only one action may have the cancel style, and only alerts take text
// fields; breaking either raises NSInternalInconsistencyException.
//
// Its view draws it as the phone does (ui_alert_controller_view.h): an alert's card in the
// middle of the dimmed screen, an action sheet from the bottom, a popover by its source.
//
// Test face: tapAction() stands for the person tapping a button of the presented controller:
// the controller is dismissed with animation and the action's handler runs once it has gone.
// tapOutside() stands for a tap beside it: for action sheets it counts as the cancel action
// (as the dimmed area or a popover's outside does); a popover without one goes away without
// an answer, a sheet without one stays; alerts ignore it.
// Threading: main thread only.

#include "platform/uikit/ui_alert_action.h"
#include "platform/uikit/ui_text_field.h"
#include "platform/uikit/ui_view_controller.h"

#include <functional>
#include <string>
#include <vector>

namespace uikit {

enum UIAlertControllerStyle : NSInteger {
    UIAlertControllerStyleActionSheet = 0,
    UIAlertControllerStyleAlert = 1,
};

class UIAlertController : public UIViewController {
    OBJC_CLASS(UIAlertController, UIViewController)
public:
    static void defineMethods(objc::ClassBuilder<UIAlertController>&);
    // "alertControllerWithTitle:message:preferredStyle:".
    static Ref<UIAlertController> alertControllerWithTitle(std::string title, std::string message, NSInteger style);

    UIAlertController() = default;

    std::string const& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }
    NSInteger preferredStyle() const { return m_preferredStyle; }

    void addAction(Ref<UIAlertAction> action);
    std::vector<Ref<UIAlertAction>> const& actions() const { return m_actions; }
    using TextFieldConfiguration = std::function<void(Ref<UITextField>)>;
    void addTextFieldWithConfigurationHandler(TextFieldConfiguration configure);
    std::vector<Ref<UITextField>> const& textFields() const { return m_textFields; }

    // Test face. False when nothing was tapped (not presented, no such action, disabled).
    bool tapAction(std::size_t index);
    bool tapActionTitled(std::string const& title);
    bool tapOutside();

    void loadView() override;

private:
    std::string m_message;
    NSInteger m_preferredStyle { UIAlertControllerStyleAlert };
    std::vector<Ref<UIAlertAction>> m_actions;
    std::vector<Ref<UITextField>> m_textFields;
};

}
