/*
 * Implements the older action sheet on top of UILegacyModalView. initWithTitle adds the buttons in
 * the order that fixes their numbers. showInView presents the sheet and stretches it over the
 * window. layoutSubviews rebuilds all of its content from the button list on every pass, using
 * layoutActionSheet. visibleActionSheets filters the modal views' shared visible list down to
 * sheets.
 */
#include "platform/uikit/ui_action_sheet.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_alert_action.h"
#include "platform/uikit/ui_alert_controller_view.h"
#include "platform/uikit/ui_window.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIActionSheet)

void UIActionSheet::defineMethods(objc::ClassBuilder<UIActionSheet>& b)
{
    b.property("destructiveButtonIndex", &UIActionSheet::destructiveButtonIndex, &UIActionSheet::setDestructiveButtonIndex);
    b.method("firstOtherButtonIndex", &UIActionSheet::firstOtherButtonIndex);
    b.method("showInView:", &UIActionSheet::showInView);
}

// The delegate kind set here names the delegate's calls "actionSheet:..."
// (ui_legacy_modal_view.h).
UIActionSheet::UIActionSheet() { setDelegateKind("actionSheet"); }

Ref<UIActionSheet> UIActionSheet::initWithTitle(std::string title, Ref<NSObject> delegate, std::optional<std::string> cancelButtonTitle,
    std::optional<std::string> destructiveButtonTitle, std::vector<std::string> const& otherButtonTitles)
{
    setTitle(std::move(title));
    setDelegate(std::move(delegate));
    // The destructive button is added first, then the other titles, then cancel. With "Delete",
    // "A", "B" and "Cancel", they take their indices in that order, and firstOtherButtonIndex is
    // the index of "A".
    if (destructiveButtonTitle)
        m_destructiveButtonIndex = addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (auto const& other : otherButtonTitles) {
        NSInteger const index = addButtonWithTitle(other);
        // Only the first of the other titles sets it; with no other titles it stays -1.
        if (m_firstOtherButtonIndex < 0)
            m_firstOtherButtonIndex = index;
    }
    if (cancelButtonTitle)
        setCancelButtonIndex(addButtonWithTitle(std::move(*cancelButtonTitle)));
    return Ref<UIActionSheet>(this);
}

void UIActionSheet::showInView(Ref<UIView> view)
{
    // present() runs even for a null view, but then the sheet is added to no view.
    m_shownIn = view;
    present();
    // It covers the window it is shown in, drawn as the newer sheets are.
    Ref<UIView> screen = view ? view->window() : nullptr;
    // A view outside any window is covered itself.
    if (!screen)
        screen = view;
    if (!screen)
        return;
    setFrame(screen->bounds());
    // Flexible width and height keep the sheet covering the screen view when that view resizes.
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    screen->addSubview(Ref<UIView>(this));
    // Content is built in layoutSubviews, not here.
    setNeedsLayout();
}

void UIActionSheet::layoutSubviews()
{
    // The subviews are iterated over a copy, because removing them changes the list. Each layout
    // starts from an empty sheet.
    for (auto const& subview : std::vector(subviews()))
        subview->removeFromSuperview();
    setBackgroundColor(UIColor::colorWithWhite(0, 0.2));
    std::vector<SheetButton> buttons;
    std::optional<SheetButton> cancel;
    // The cancel button is taken out to be drawn apart from the card. Every other button gets the
    // destructive or default style by its index.
    for (NSInteger i = 0; i < numberOfButtons(); ++i) {
        if (i == cancelButtonIndex())
            cancel = SheetButton { buttonTitleAtIndex(i), UIAlertActionStyleCancel };
        else
            buttons.push_back({ buttonTitleAtIndex(i), i == m_destructiveButtonIndex ? UIAlertActionStyleDestructive : UIAlertActionStyleDefault });
    }
    // The empty braces stand for no message.
    m_card = layoutActionSheet(*this, title(), {}, buttons, cancel);
}

std::vector<Ref<UIActionSheet>> UIActionSheet::visibleActionSheets()
{
    std::vector<Ref<UIActionSheet>> sheets;
    // visibleViews holds modal views of every kind, oldest first; only sheets are kept.
    for (auto const& view : visibleViews())
        if (auto sheet = objc::ref_cast<UIActionSheet>(view))
            sheets.push_back(sheet);
    return sheets;
}

}
