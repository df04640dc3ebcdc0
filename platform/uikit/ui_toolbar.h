#pragma once

// A bar of the system's translucent material holding bar button items, in order. The stand-in
// draws it as a plain view and does not lay its items out.
//
// Threading: main thread only.

#include "platform/uikit/ui_bar_button_item.h"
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
    UIToolbar() = default;
    explicit UIToolbar(CGRect frame) : UIView(frame) { }

    std::vector<Ref<UIBarButtonItem>> const& items() const { return m_items; }
    // "setItems:animated:"; "setItems:" does not animate.
    void setItems(std::vector<Ref<UIBarButtonItem>> items, bool animated = false);
    NSInteger barStyle() const { return m_barStyle; }
    void setBarStyle(NSInteger style) { m_barStyle = style; }

private:
    std::vector<Ref<UIBarButtonItem>> m_items;
    NSInteger m_barStyle { UIBarStyleDefault };
};

}
