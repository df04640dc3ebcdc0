#pragma once

// A bar of the system's material holding bar button items, in order: light (dark in the dark
// interface style, and always for UIBarStyleBlack), with a hairline just above its top edge.
//
// Items are laid out from the left across the bar's height: a fixed space takes its width, an
// item with a title its text's width and a margin either side, in the tint colour (the done
// style bold); flexible spaces share what is left. System items other than the spaces show
// their title ("Done", "Cancel").
//
// Threading: main thread only.

#include "platform/uikit/ui_bar_button_item.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_view.h"

#include <vector>

namespace uikit {

enum UIBarStyle : NSInteger {
    UIBarStyleDefault = 0,
    UIBarStyleBlack = 1,
};

class UIToolbar : public UIView {
    OBJC_CLASS(UIToolbar, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UIToolbar>&);
    UIToolbar();
    explicit UIToolbar(CGRect frame);

    std::vector<Ref<UIBarButtonItem>> const& items() const { return m_items; }
    // "setItems:animated:"; "setItems:" does not animate.
    void setItems(std::vector<Ref<UIBarButtonItem>> items, bool animated = false);
    NSInteger barStyle() const { return m_barStyle; }
    void setBarStyle(NSInteger style);
    // The label that shows an item; null for spaces and items not on the bar.
    Ref<UILabel> viewForItem(std::size_t index) const;

    void layoutSubviews() override;

private:
    std::vector<Ref<UIBarButtonItem>> m_items;
    std::vector<Ref<UILabel>> m_itemViews;
    Ref<UIView> m_hairline;
    NSInteger m_barStyle { UIBarStyleDefault };
};

}
