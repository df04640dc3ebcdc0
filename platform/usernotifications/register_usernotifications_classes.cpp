/*
 * Registers the user-notification classes with the runtime once Foundation's are in place, and
 * adds reset hooks for the device permissions and the shared notification centre.
 */
#include "platform/usernotifications/register_usernotifications_classes.h"

#include "platform/device/device_permissions.h"
#include "platform/foundation/register_foundation_classes.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/registry.h"
#include "platform/usernotifications/un_notification.h"
#include "platform/usernotifications/un_notification_settings.h"
#include "platform/usernotifications/un_user_notification_center.h"

namespace usernotifications {

void registerUserNotificationsClasses()
{
    // Foundation goes first, because every class below derives from NSObject.
    foundation::registerFoundationClasses();
    // The notifications permission.
    foundation::addStandInReset(&foundation::DevicePermissions::reset);
    objc::registerClass<UNNotificationContent>();
    objc::registerClass<UNNotificationAttachment>();
    objc::registerClass<UNNotificationTrigger>();
    // The trigger base class is registered ahead of its two subclasses.
    objc::registerClass<UNPushNotificationTrigger>();
    objc::registerClass<UNTimeIntervalNotificationTrigger>();
    objc::registerClass<UNNotificationRequest>();
    objc::registerClass<UNNotification>();
    objc::registerClass<UNNotificationResponse>();
    objc::registerClass<UNNotificationSettings>();
    objc::registerClass<UNUserNotificationCenter>();
    // The centre's reset drops the shared centre and puts the alert, badge and sound settings back
    // to their defaults.
    foundation::addStandInReset(&UNUserNotificationCenter::reset);
}

}
