#pragma once

// The older action sheet: a title and buttons numbered as the platform numbers them: the
// destructive button given at creation first, then the other titles, then the cancel button
// given at creation; buttons added later come after those. showInView: puts it on screen, over
// the whole of the view's window, drawn as an alert controller's action sheet is (the screen
// dimmed, the title and the buttons in a card at the bottom, the cancel button apart); its
// delegate gets "actionSheet:..." calls (ui_legacy_modal_view.h).
//
// Test face: tapButtonAtIndex(); visibleActionSheets().
// Threading: main thread only.

#include "platform/uikit/ui_legacy_modal_view.h"

#include <optional>
#include <string>
#include <vector>

namespace uikit {

class UIActionSheet : public UILegacyModalView {
    OBJC_CLASS(UIActionSheet, UILegacyModalView)
public:
    static void defineMethods(objc::ClassBuilder<UIActionSheet>&);
    UIActionSheet();

    // "initWithTitle:delegate:cancelButtonTitle:destructiveButtonTitle:otherButtonTitles:".
    Ref<UIActionSheet> initWithTitle(std::string title, Ref<NSObject> delegate, std::optional<std::string> cancelButtonTitle,
        std::optional<std::string> destructiveButtonTitle, std::vector<std::string> const& otherButtonTitles);

    // -1 when there is none.
    NSInteger destructiveButtonIndex() const { return m_destructiveButtonIndex; }
    void setDestructiveButtonIndex(NSInteger index) { m_destructiveButtonIndex = index; }
    NSInteger firstOtherButtonIndex() const { return m_firstOtherButtonIndex; }
    void showInView(Ref<UIView> view);
    // The view it was last shown in.
    Ref<UIView> shownInView() const { return m_shownIn.lock(); }
    // The card with the title and the buttons other than the cancel button; null before a layout.
    Ref<UIView> card() const { return m_card; }

    void layoutSubviews() override;

    // Test face: the shown sheets, oldest first.
    static std::vector<Ref<UIActionSheet>> visibleActionSheets();

private:
    NSInteger m_destructiveButtonIndex { -1 };
    NSInteger m_firstOtherButtonIndex { -1 };
    Weak<UIView> m_shownIn;
    Ref<UIView> m_card;
};

}
