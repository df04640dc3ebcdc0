/*
 * Registers the menu item's title and icon path as properties and its check state under
 * "isChecked" and "setChecked:", so the runtime can reach them by name.
 */
#include "runtime/window/qn_dv_nav_menu_item.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(QNDVNavMenuItem)

void QNDVNavMenuItem::defineMethods(objc::ClassBuilder<QNDVNavMenuItem>& b)
{
    b.property("title", &QNDVNavMenuItem::title, &QNDVNavMenuItem::setTitle);
    b.property("iconPath", &QNDVNavMenuItem::iconPath, &QNDVNavMenuItem::setIconPath);
    b.method("isChecked", &QNDVNavMenuItem::isChecked);
    b.method("setChecked:", &QNDVNavMenuItem::setChecked);
}
