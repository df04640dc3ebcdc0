/*
 * Declares the notification status, setting, option and presentation-option constants as enums
 * backed by NSInteger or NSUInteger. It also declares the settings object, which carries one
 * authorization status and three per-feature settings.
 */
#pragma once

// What the user allows the app's notifications: the authorization and the alert, badge and
// sound settings, as the centre answers them.

#include "platform/foundation/ns_integer.h"
#include "platform/objc/object.h"

namespace usernotifications {

using foundation::NSInteger;

// The centre maps device permissions onto these values: limited counts as Authorized, and
// restricted as Denied.
enum UNAuthorizationStatus : NSInteger {
    UNAuthorizationStatusNotDetermined = 0,
    UNAuthorizationStatusDenied = 1,
    UNAuthorizationStatusAuthorized = 2,
    UNAuthorizationStatusProvisional = 3,
    UNAuthorizationStatusEphemeral = 4,
};

// The value of each of the alert, badge and sound settings.
enum UNNotificationSetting : NSInteger {
    UNNotificationSettingNotSupported = 0,
    UNNotificationSettingDisabled = 1,
    UNNotificationSettingEnabled = 2,
};

// Bit flags to be combined with |; for example, Badge | Alert is 5.
enum UNAuthorizationOptions : foundation::NSUInteger {
    UNAuthorizationOptionBadge = 1,
    UNAuthorizationOptionSound = 2,
    UNAuthorizationOptionAlert = 4,
    UNAuthorizationOptionCarPlay = 8,
};

// What a delegate lets the centre show of a notification that arrives in the foreground.
enum UNNotificationPresentationOptions : foundation::NSUInteger {
    // Also bit flags. When the centre decides whether to show a foreground notification, it tests
    // only the Alert bit.
    UNNotificationPresentationOptionNone = 0,
    UNNotificationPresentationOptionBadge = 1,
    UNNotificationPresentationOptionSound = 2,
    UNNotificationPresentationOptionAlert = 4,
};

class UNNotificationSettings : public NSObject {
    OBJC_CLASS(UNNotificationSettings, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UNNotificationSettings>&);
    UNNotificationSettings() = default;
    static Ref<UNNotificationSettings> create(NSInteger authorization, NSInteger alert, NSInteger badge, NSInteger sound);

    NSInteger authorizationStatus() const { return m_authorization; }
    NSInteger alertSetting() const { return m_alert; }
    NSInteger badgeSetting() const { return m_badge; }
    NSInteger soundSetting() const { return m_sound; }

private:
    // These defaults hold only for a default-constructed object; create replaces all four.
    NSInteger m_authorization { UNAuthorizationStatusNotDetermined };
    NSInteger m_alert { UNNotificationSettingNotSupported };
    NSInteger m_badge { UNNotificationSettingNotSupported };
    NSInteger m_sound { UNNotificationSettingNotSupported };
};

}
