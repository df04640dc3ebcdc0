#pragma once

// The notification permission state of the process, as the push plugin's class methods keep
// it: the overall authorization and the alert, badge and sound settings, each an
// authorization string (authorized, denied, notDetermined) or none before the first settings
// read, and the user-defaults entry of whether alerts are enabled.
//
//   overall:  status 2 authorized, 1 denied, any other notDetermined (provisional included)
//   settings: 0 and 1 denied, 2 authorized, any other leaves the stored string
//   defaults: alert 2 authorized, any other denied
//
// Threading: the settings queue writes, the main thread reads; a mutex guards the strings, so
// a reader takes the value stored last.

#include "platform/usernotifications/un_notification_settings.h"

#include <optional>
#include <string>

namespace services {

struct PushPermissions {
    std::optional<std::string> authorization;
    std::optional<std::string> alert;
    std::optional<std::string> badge;
    std::optional<std::string> sound;
};

class PushPermissionState {
public:
    static PushPermissions current();
    // Stores the four strings from an answer of the notification centre.
    static void store(usernotifications::UNNotificationSettings const& settings);
    // Writes the user-defaults entry from the alert setting, with an immediate synchronize.
    static void storeAlertEnabled(usernotifications::UNNotificationSettings const& settings);
    // Whether the user-defaults entry holds authorized (false when absent).
    static bool alertEnabled();
    static void reset();
};

}
