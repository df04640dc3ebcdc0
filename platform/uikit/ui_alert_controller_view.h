#pragma once

// What an alert controller shows (ui_alert_controller.h), laid out as the phone lays it out:
//   alert         the screen dimmed, and a card 270 points wide in its middle: the title (bold)
//                 and the message, the text fields, then the buttons below a hairline, two side
//                 by side (the cancel button on the left), more stacked (the cancel button last);
//   action sheet  the screen dimmed, and at its bottom a card with the title and message (small,
//                 grey) and the buttons, one a row, the cancel button apart in a card below;
//   popover       (an action sheet on the pad) no dimming; the card beside the source rectangle
//                 (below it when there is room, else above), its arrow pointing at the
//                 rectangle's middle; no cancel button, since a tap outside stands for it.
// Buttons are in the tint colour, destructive ones red, the cancel button bold, disabled ones
// grey. Each layout pass builds the content again from the controller, so actions and fields
// added after presenting show too; the text fields are the controller's own.
//
// Threading: main thread only. Lifetime: the controller holds its view; the view holds the
// controller weakly.

#include "platform/uikit/ui_view.h"

#include <optional>
#include <string>
#include <vector>

namespace uikit {

class UIAlertController;

// A button as a sheet draws it; `style` is an alert action style.
struct SheetButton {
    std::string title;
    NSInteger style { 0 };
    bool enabled { true };
};

// Lays out an action sheet over the whole of `view` (which the caller dims): a card at its
// bottom with the title and message and the buttons, the cancel button apart in a card below.
// Answers the first card. The older action sheet draws itself through it too.
Ref<UIView> layoutActionSheet(UIView& view, std::string const& title, std::string const& message, std::vector<SheetButton> const& buttons,
    std::optional<SheetButton> const& cancel);

class UIAlertControllerView : public UIView {
    OBJC_CLASS(UIAlertControllerView, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UIAlertControllerView>&) { }
    UIAlertControllerView() = default;
    explicit UIAlertControllerView(Ref<UIAlertController> const& controller);

    // The card that holds the title, message, fields and buttons (the sheet's first card).
    Ref<UIView> card() const { return m_card; }

    void layoutSubviews() override;

private:
    void layoutAlert(UIAlertController& controller);
    void layoutSheet(UIAlertController& controller);
    void layoutPopover(UIAlertController& controller);

    Weak<UIAlertController> m_controller;
    Ref<UIView> m_card;
};

}
