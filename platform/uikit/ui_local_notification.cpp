/*
 * Registers the fire date as a property and the alert title, alert body and category as read-only
 * methods. The setters for the texts, the category and the user info are not registered here.
 */
#include "platform/uikit/ui_local_notification.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace uikit {

OBJC_DEFINE_CLASS(UILocalNotification)

void UILocalNotification::defineMethods(objc::ClassBuilder<UILocalNotification>& b)
{
    b.property("fireDate", &UILocalNotification::fireDate, &UILocalNotification::setFireDate);
    b.method("alertTitle", &UILocalNotification::alertTitle);
    b.method("alertBody", &UILocalNotification::alertBody);
    b.method("category", &UILocalNotification::category);
}

}
