/*
 * Registers the menu store's title and badge as properties by name; the item list is not
 * registered and is reached only from C++.
 */
#include "runtime/window/qn_dv_nav_menu_store.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(QNDVNavMenuStore)

void QNDVNavMenuStore::defineMethods(objc::ClassBuilder<QNDVNavMenuStore>& b)
{
    b.property("title", &QNDVNavMenuStore::title, &QNDVNavMenuStore::setTitle);
    b.property("badge", &QNDVNavMenuStore::badge, &QNDVNavMenuStore::setBadge);
}
