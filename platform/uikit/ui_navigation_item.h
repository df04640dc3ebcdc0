#pragma once

// What a controller shows in a navigation bar while it is on top: a title (or a view in its
// place), items on the left and the right, and the item that the screens pushed above it show
// as their back button (the bar makes one titled "Back" when it is null). A hidden back button
// shows no back item on this controller's own screen.
//
// Threading: main thread only. Lifetime: the controller holds it; it holds its items and view.

#include "platform/uikit/ui_bar_button_item.h"
#include "platform/uikit/ui_view.h"

#include <string>
#include <vector>

namespace uikit {

class UINavigationItem : public NSObject {
    OBJC_CLASS(UINavigationItem, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UINavigationItem>&);
    UINavigationItem() = default;
    explicit UINavigationItem(std::string title) : m_title(std::move(title)) { }

    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    Ref<UIView> titleView() const { return m_titleView; }
    void setTitleView(Ref<UIView> view) { m_titleView = std::move(view); }
    // The first of the side's items; setting one replaces them all.
    Ref<UIBarButtonItem> leftBarButtonItem() const { return m_left.empty() ? nullptr : m_left.front(); }
    void setLeftBarButtonItem(Ref<UIBarButtonItem> item);
    Ref<UIBarButtonItem> rightBarButtonItem() const { return m_right.empty() ? nullptr : m_right.front(); }
    void setRightBarButtonItem(Ref<UIBarButtonItem> item);
    // From the outer edge inwards.
    std::vector<Ref<UIBarButtonItem>> const& leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(std::vector<Ref<UIBarButtonItem>> items);
    std::vector<Ref<UIBarButtonItem>> const& rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(std::vector<Ref<UIBarButtonItem>> items);
    Ref<UIBarButtonItem> backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(Ref<UIBarButtonItem> item) { m_back = std::move(item); }
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides) { m_hidesBackButton = hides; }

private:
    std::string m_title;
    Ref<UIView> m_titleView;
    std::vector<Ref<UIBarButtonItem>> m_left;
    std::vector<Ref<UIBarButtonItem>> m_right;
    Ref<UIBarButtonItem> m_back;
    bool m_hidesBackButton { false };
};

}
