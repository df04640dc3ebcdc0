#include "platform/uikit/ui_bar_button_item.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/target_action.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIBarButtonItem)

void UIBarButtonItem::defineMethods(objc::ClassBuilder<UIBarButtonItem>& b)
{
    b.method("initWithTitle:style:target:action:", &UIBarButtonItem::initWithTitle);
    b.method("initWithBarButtonSystemItem:target:action:", &UIBarButtonItem::initWithBarButtonSystemItem);
    b.property("title", &UIBarButtonItem::title, &UIBarButtonItem::setTitle);
    b.property("style", &UIBarButtonItem::style, &UIBarButtonItem::setStyle);
    b.property("width", &UIBarButtonItem::width, &UIBarButtonItem::setWidth);
    b.method("target", &UIBarButtonItem::target);
    b.method("action", &UIBarButtonItem::action);
}

Ref<UIBarButtonItem> UIBarButtonItem::initWithTitle(std::string title, NSInteger style, Ref<NSObject> target, objc::Sel action)
{
    m_title = std::move(title);
    m_style = style;
    m_target = target;
    m_action = action;
    return Ref<UIBarButtonItem>(this);
}

Ref<UIBarButtonItem> UIBarButtonItem::initWithBarButtonSystemItem(NSInteger systemItem, Ref<NSObject> target, objc::Sel action)
{
    m_systemItem = systemItem;
    m_target = target;
    m_action = action;
    return Ref<UIBarButtonItem>(this);
}

bool UIBarButtonItem::isSpace() const
{
    return m_systemItem == UIBarButtonSystemItemFlexibleSpace || m_systemItem == UIBarButtonSystemItemFixedSpace;
}

void UIBarButtonItem::tap()
{
    auto target = m_target.lock();
    if (isSpace() || !target || m_action.isNull())
        return;
    Ref<UIBarButtonItem> keep(this);
    sendAction(target, m_action, keep);
}

}
