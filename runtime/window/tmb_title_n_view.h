#pragma once

// A frame's native title bar, drawn from the "titleNView" dictionary of the frame's styles: a bar
// across the top of the frame, 44 points high (plus the status bar when the frame lays its title
// bar out below the status bar), with a hairline along its bottom. Styles:
//   "backgroundColor" (CSS, "#F7F7F7"), "titleText" (the page's title when absent),
//   "titleColor" ("#000000"), "titleSize" ("17px"), "titleAlign" ("center" or "left");
//   "buttons": each {"text", "color" (the title's), "fontSize" ("17px"), "fontWeight" ("bold"
//       or normal), "float" ("left", else right), "badgeText", "redDot" (boolean)}: "left" ones
//       from the left edge and the others from the right edge, each in its order;
//   "searchInput": {"placeholder", "placeholderColor" ("#8E8E93"), "backgroundColor"
//       ("rgba(118,118,128,0.12)"), "borderRadius" ("10px"), "align" ("center" or "left")}: a
//       field between the buttons in place of the title.
// A button's badge is a red rounded label at the top right of its text and its red dot a small
// red disc there; a badge covers the dot. The search input shows its text, else its placeholder;
// while focused a caret follows the text.
//
// Buttons are addressed by their index in the styles' "buttons": setButtonBadge ({"index",
// "text"}), removeButtonBadge, showButtonRedDot and hideButtonRedDot ({"index"}), and
// setButtonStyle ({"index", style keys...}), which merges the keys into that button's style. An
// index that names no button changes nothing. New styles (setStyles) start the buttons again.
//
// Threading: main thread only.

#include "platform/foundation/value.h"
#include "platform/uikit/ui_view.h"

#include <string>
#include <vector>

class TMBTitleNView : public uikit::UIView {
    OBJC_CLASS(TMBTitleNView, uikit::UIView)
public:
    using Dictionary = foundation::Value::Dictionary;
    static constexpr CGFloat kBarHeight = 44;

    static void defineMethods(objc::ClassBuilder<TMBTitleNView>&) { }
    TMBTitleNView() = default;

    Dictionary const& styles() const { return m_styles; }
    void setStyles(Dictionary styles);
    // The style of each button as it is now, in order.
    std::vector<Dictionary> const& buttonStyles() const { return m_buttons; }
    // The title shown when the styles give none.
    void setPageTitle(std::string title);
    // Room above the bar's content (the status bar's), in points.
    void setTopInset(CGFloat inset);
    CGFloat height() const { return m_topInset + kBarHeight; }

    void setButtonBadge(foundation::Value const& options);
    void removeButtonBadge(foundation::Value const& options);
    void showButtonRedDot(foundation::Value const& options);
    void hideButtonRedDot(foundation::Value const& options);
    void setButtonStyle(foundation::Value const& options);

    void setSearchText(std::string text);
    void setSearchFocused(bool focused);

    void layoutSubviews() override;

private:
    // The button that options' "index" names; null when none.
    Dictionary* buttonAt(foundation::Value const& options);
    void changed();
    // Lays out the buttons that float to one side; answers the room they take.
    CGFloat layoutButtons(bool left, CGFloat top);
    void layoutSearchInput(CGRect area);

    Dictionary m_styles;
    std::vector<Dictionary> m_buttons;
    std::string m_pageTitle;
    std::string m_searchText;
    bool m_searchFocused { false };
    CGFloat m_topInset { 0 };
};
