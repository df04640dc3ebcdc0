/*
 * Registers the shortcut item's selectors with the runtime: the two-argument init, the read-only
 * type and localizedTitle getters, and the subtitle and userInfo properties. The init fills in
 * only type and title; subtitle and userInfo keep whatever they held.
 */
#include "platform/uikit/ui_application_shortcut_item.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(UIApplicationShortcutItem)

void UIApplicationShortcutItem::defineMethods(objc::ClassBuilder<UIApplicationShortcutItem>& b)
{
    b.method("initWithType:localizedTitle:", &UIApplicationShortcutItem::initWithTypeLocalizedTitle);
    b.method("type", &UIApplicationShortcutItem::type);
    b.method("localizedTitle", &UIApplicationShortcutItem::localizedTitle);
    b.property("localizedSubtitle", &UIApplicationShortcutItem::localizedSubtitle, &UIApplicationShortcutItem::setLocalizedSubtitle);
    b.property("userInfo", &UIApplicationShortcutItem::userInfo, &UIApplicationShortcutItem::setUserInfo);
}

Ref<UIApplicationShortcutItem> UIApplicationShortcutItem::initWithTypeLocalizedTitle(std::string const& type,
    std::string const& localizedTitle)
{
    m_type = type;
    m_localizedTitle = localizedTitle;
    // Gives back a reference to the receiver itself, so a caller that chains the init onto a
    // freshly made object gets that same object.
    return Ref<UIApplicationShortcutItem>(this);
}

}
