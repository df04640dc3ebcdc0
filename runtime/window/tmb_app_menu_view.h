#pragma once

// The app window's menu as the window stack shows it: a menu button (the store's title, with a
// dot for the badge) at the right of the title bar, and the list of items that a tap on the
// button opens. Its blocks: the click block runs when the button is tapped, before the list
// opens; the done block gets the index of the item chosen (its position in the list); the
// dismiss block runs whenever the open list closes, after the done block when an item was
// chosen.
//
// Test face: tapButton(), chooseItem(), tapOutside() stand for the person.
// Threading: main thread only. Lifetime: the window stack holds it; the blocks live as long as
// the menu is shown, so what they capture must not hold the stack.

#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_view.h"
#include "runtime/window/qn_dv_nav_menu_store.h"

#include <functional>

class TMBAppMenuView : public uikit::UIView {
    OBJC_CLASS(TMBAppMenuView, uikit::UIView)
public:
    using ClickBlock = std::function<void()>;
    using DoneBlock = std::function<void(uikit::NSInteger index)>;
    using DismissBlock = std::function<void()>;

    TMBAppMenuView();

    void setMenu(Ref<QNDVNavMenuStore> store, ClickBlock onClick, DoneBlock onDone, DismissBlock onDismiss);
    Ref<QNDVNavMenuStore> store() const { return m_store; }
    bool isListOpen() const { return m_listOpen; }
    // Closes an open list (its dismiss block runs) and forgets the blocks.
    void clear();
    // Lays the button and the list out for a bar frame.
    void placeInBar(CGRect bar);

    // Test face. False when there is nothing to tap.
    bool tapButton();
    bool chooseItem(std::size_t index);
    bool tapOutside();

private:
    void closeList();

    Ref<QNDVNavMenuStore> m_store;
    ClickBlock m_onClick;
    DoneBlock m_onDone;
    DismissBlock m_onDismiss;
    bool m_listOpen { false };
    Ref<uikit::UILabel> m_button;
    Ref<uikit::UIView> m_list;
};
