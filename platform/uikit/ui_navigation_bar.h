#pragma once

// The bar across the top of a navigation controller, 44 points tall just under the status bar,
// its background reaching up behind the status bar. It shows the top item of its stack: the
// item's title (in the title attributes: bold system 17 in black, white for the black bar
// style, unless set) or its title view in the middle; on the left the item's left items, or
// else, unless the item hides it, a back button titled with the back item's
// backBarButtonItem (or "Back") after the back indicator image (a chevron without one); on the
// right the item's right items. Buttons take the tint colour (the system blue unless set) and
// system 17, or the item's effective text attributes for the normal state
// (ui_bar_button_item.h). A tapped item sends its action; the back button pops.
//
// Background: the standard appearance's background colour when one is set, else the bar tint
// colour, else the system's light material (dark for the black style); with an appearance its
// shadow colour draws the hairline under the bar (clear: none), its title attributes replace
// the bar's, and its button appearances' normal attributes come before the bar's tint.
// Translucent bars (the default) let the controller's content run under them.
//
// Threading: main thread only. Lifetime: holds its items; knows its controller weakly.

#include "platform/foundation/ns_dictionary.h"
#include "platform/uikit/ui_button.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_navigation_bar_appearance.h"
#include "platform/uikit/ui_navigation_item.h"
#include "platform/uikit/ui_view.h"

#include <vector>

namespace uikit {

class UINavigationController;

class UINavigationBar : public UIView {
    OBJC_CLASS(UINavigationBar, UIView)
public:
    static void defineMethods(objc::ClassBuilder<UINavigationBar>&);
    static constexpr CGFloat kHeight = 44;
    UINavigationBar();

    NSInteger barStyle() const { return m_barStyle; }
    void setBarStyle(NSInteger style);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    Ref<UIColor> tintColor() const { return m_tintColor; }
    void setTintColor(Ref<UIColor> color);
    Ref<UIColor> barTintColor() const { return m_barTintColor; }
    void setBarTintColor(Ref<UIColor> color);
    Ref<foundation::NSDictionary> titleTextAttributes() const { return m_titleTextAttributes; }
    void setTitleTextAttributes(Ref<foundation::NSDictionary> attributes);
    Ref<UIImage> backIndicatorImage() const { return m_backIndicatorImage; }
    void setBackIndicatorImage(Ref<UIImage> image);
    Ref<UIImage> backIndicatorTransitionMaskImage() const { return m_backIndicatorTransitionMaskImage; }
    void setBackIndicatorTransitionMaskImage(Ref<UIImage> image) { m_backIndicatorTransitionMaskImage = std::move(image); }

    Ref<UINavigationBarAppearance> standardAppearance() const { return m_standardAppearance; }
    void setStandardAppearance(Ref<UINavigationBarAppearance> appearance);
    Ref<UINavigationBarAppearance> compactAppearance() const { return m_compactAppearance; }
    void setCompactAppearance(Ref<UINavigationBarAppearance> appearance) { m_compactAppearance = std::move(appearance); }
    Ref<UINavigationBarAppearance> scrollEdgeAppearance() const { return m_scrollEdgeAppearance; }
    void setScrollEdgeAppearance(Ref<UINavigationBarAppearance> appearance) { m_scrollEdgeAppearance = std::move(appearance); }
    Ref<UINavigationBarAppearance> compactScrollEdgeAppearance() const { return m_compactScrollEdgeAppearance; }
    void setCompactScrollEdgeAppearance(Ref<UINavigationBarAppearance> appearance)
    {
        m_compactScrollEdgeAppearance = std::move(appearance);
    }

    // Bottom first; the navigation controller keeps them as its stack's items.
    std::vector<Ref<UINavigationItem>> const& items() const { return m_items; }
    void setItems(std::vector<Ref<UINavigationItem>> items);
    Ref<UINavigationItem> topItem() const { return m_items.empty() ? nullptr : m_items.back(); }
    Ref<UINavigationItem> backItem() const { return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2]; }
    void setController(UINavigationController* controller);

    // What is shown, for tests and the scripted user: the title label, and the buttons from the
    // left, the back button first when shown.
    Ref<UILabel> titleLabel() const { return m_titleLabel; }
    std::vector<Ref<UIButton>> const& itemButtons() const { return m_buttons; }
    Ref<UIView> backgroundView() const { return m_background; }
    // The background the bar draws in now.
    Ref<UIColor> shownBackgroundColor() const;

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;

private:
    Ref<UIButton> makeButton(Ref<UIBarButtonItem> item, std::string const& title, bool back);
    Ref<foundation::NSDictionary> shownTitleAttributes() const;
    void rebuild();
    void sendBack(Ref<NSObject> sender);

    NSInteger m_barStyle { 0 };
    bool m_translucent { true };
    Ref<UIColor> m_tintColor;
    Ref<UIColor> m_barTintColor;
    Ref<foundation::NSDictionary> m_titleTextAttributes;
    Ref<UIImage> m_backIndicatorImage;
    Ref<UIImage> m_backIndicatorTransitionMaskImage;
    Ref<UINavigationBarAppearance> m_standardAppearance;
    Ref<UINavigationBarAppearance> m_compactAppearance;
    Ref<UINavigationBarAppearance> m_scrollEdgeAppearance;
    Ref<UINavigationBarAppearance> m_compactScrollEdgeAppearance;
    std::vector<Ref<UINavigationItem>> m_items;
    Weak<UINavigationController> m_controller;

    Ref<UIView> m_background;
    Ref<UIView> m_hairline;
    Ref<UILabel> m_titleLabel;
    Ref<UIView> m_shownTitleView;
    std::vector<Ref<UIButton>> m_buttons;
};

}
