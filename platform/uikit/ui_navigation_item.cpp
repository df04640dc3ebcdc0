/*
 * Registers the item's properties with the runtime and keeps the bar's side lists free of nulls.
 * The single-item setters replace a whole side: a null clears it and any other item becomes its
 * only item. Example: left [a, b], setLeftBarButtonItem(c) gives [c]; setLeftBarButtonItem(null)
 * gives []; setLeftBarButtonItems([a, null, b]) gives [a, b]. Only the single items are
 * registered, not the lists.
 */
#include "platform/uikit/ui_navigation_item.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

#include <algorithm>

namespace uikit {

OBJC_DEFINE_CLASS(UINavigationItem)

void UINavigationItem::defineMethods(objc::ClassBuilder<UINavigationItem>& b)
{
    b.property("title", &UINavigationItem::title, &UINavigationItem::setTitle);
    b.property("titleView", &UINavigationItem::titleView, &UINavigationItem::setTitleView);
    b.property("leftBarButtonItem", &UINavigationItem::leftBarButtonItem, &UINavigationItem::setLeftBarButtonItem);
    b.property("rightBarButtonItem", &UINavigationItem::rightBarButtonItem, &UINavigationItem::setRightBarButtonItem);
    b.property("backBarButtonItem", &UINavigationItem::backBarButtonItem, &UINavigationItem::setBackBarButtonItem);
    b.property("hidesBackButton", &UINavigationItem::hidesBackButton, &UINavigationItem::setHidesBackButton);
}

void UINavigationItem::setLeftBarButtonItem(Ref<UIBarButtonItem> item)
{
    setLeftBarButtonItems(item ? std::vector { std::move(item) } : std::vector<Ref<UIBarButtonItem>> {});
}

void UINavigationItem::setRightBarButtonItem(Ref<UIBarButtonItem> item)
{
    setRightBarButtonItems(item ? std::vector { std::move(item) } : std::vector<Ref<UIBarButtonItem>> {});
}

void UINavigationItem::setLeftBarButtonItems(std::vector<Ref<UIBarButtonItem>> items)
{
    // Dropping nulls here lets the bar turn each item into a button without checking.
    std::erase(items, nullptr);
    m_left = std::move(items);
}

void UINavigationItem::setRightBarButtonItems(std::vector<Ref<UIBarButtonItem>> items)
{
    std::erase(items, nullptr);
    m_right = std::move(items);
}

}
