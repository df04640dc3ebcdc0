#pragma once

// The model of the app window's menu: the menu button's title, whether it shows a badge, and
// its items in order. Main thread only.

#include "platform/objc/object.h"
#include "runtime/window/qn_dv_nav_menu_item.h"

#include <string>
#include <vector>

class QNDVNavMenuStore : public NSObject {
    OBJC_CLASS(QNDVNavMenuStore, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNDVNavMenuStore>&);
    QNDVNavMenuStore() = default;

    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    bool badge() const { return m_badge; }
    void setBadge(bool badge) { m_badge = badge; }
    std::vector<Ref<QNDVNavMenuItem>> const& menuItemArray() const { return m_items; }
    void setMenuItemArray(std::vector<Ref<QNDVNavMenuItem>> items) { m_items = std::move(items); }

private:
    std::string m_title;
    bool m_badge { false };
    std::vector<Ref<QNDVNavMenuItem>> m_items;
};
