/*
 * Registers the four settings getters as selectors. create sets the four values once, and the
 * object then only reads them.
 */
#include "platform/usernotifications/un_notification_settings.h"

#include "platform/objc/class_builder.h"

namespace usernotifications {

OBJC_DEFINE_CLASS(UNNotificationSettings)

void UNNotificationSettings::defineMethods(objc::ClassBuilder<UNNotificationSettings>& b)
{
    b.method("authorizationStatus", &UNNotificationSettings::authorizationStatus);
    b.method("alertSetting", &UNNotificationSettings::alertSetting);
    b.method("badgeSetting", &UNNotificationSettings::badgeSetting);
    b.method("soundSetting", &UNNotificationSettings::soundSetting);
}

Ref<UNNotificationSettings> UNNotificationSettings::create(NSInteger authorization, NSInteger alert, NSInteger badge, NSInteger sound)
{
    auto settings = objc::make<UNNotificationSettings>();
    // Values are stored as given, with no check against the enums.
    settings->m_authorization = authorization;
    settings->m_alert = alert;
    settings->m_badge = badge;
    settings->m_sound = sound;
    return settings;
}

}
