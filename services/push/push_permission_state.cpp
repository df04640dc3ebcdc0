/*
 * Keeps the last notification settings the centre answered with, as authorization strings guarded
 * by one mutex, plus a user-defaults entry saying whether alerts are enabled. store overwrites the
 * overall authorization and passes each of the alert, badge and sound settings through
 * applySetting. current returns a copy taken under the lock, and reset empties all four strings.
 */
#include "services/push/push_permission_state.h"

#include "platform/foundation/user_defaults.h"
#include "runtime/constants/tmb_strings.h"

#include <mutex>

namespace services {

namespace {

using namespace usernotifications;

std::mutex stateMutex;
PushPermissions state;

std::string authorizationString(NSInteger status)
{
    // Only the authorized and denied statuses map to their own strings; every other status reads
    // as notDetermined.
    if (status == UNAuthorizationStatusAuthorized)
        return std::string(g_tmb_string_authorized);
    if (status == UNAuthorizationStatusDenied)
        return std::string(g_tmb_string_denied);
    return std::string(g_tmb_string_notDetermined);
}

// An unknown setting leaves what was stored.
void applySetting(std::optional<std::string>& stored, NSInteger setting)
{
    if (setting == UNNotificationSettingNotSupported || setting == UNNotificationSettingDisabled)
        stored = std::string(g_tmb_string_denied);
    else if (setting == UNNotificationSettingEnabled)
        stored = std::string(g_tmb_string_authorized);
}

}

PushPermissions PushPermissionState::current()
{
    std::lock_guard lock(stateMutex);
    // Returns a copy made under the lock, so a reader never sees a store that is only half
    // written.
    return state;
}

void PushPermissionState::store(UNNotificationSettings const& settings)
{
    std::lock_guard lock(stateMutex);
    state.authorization = authorizationString(settings.authorizationStatus());
    applySetting(state.alert, settings.alertSetting());
    applySetting(state.badge, settings.badgeSetting());
    applySetting(state.sound, settings.soundSetting());
}

void PushPermissionState::storeAlertEnabled(UNNotificationSettings const& settings)
{
    auto defaults = foundation::NSUserDefaults::standardUserDefaults();
    bool const enabled = settings.alertSetting() == UNNotificationSettingEnabled;
    // Writes the answer as text; alertEnabled compares against the same authorized string.
    defaults->set(std::string(g_tmb_string_kavoad_pushAlert_enable),
        std::string(enabled ? g_tmb_string_authorized : g_tmb_string_denied));
    (void)defaults->synchronize();
}

bool PushPermissionState::alertEnabled()
{
    auto const value = foundation::NSUserDefaults::standardUserDefaults()->objectForKey(g_tmb_string_kavoad_pushAlert_enable);
    // An absent entry, or one that is not text, reads as false.
    return value.isString() && value.asString() == g_tmb_string_authorized;
}

void PushPermissionState::reset()
{
    std::lock_guard lock(stateMutex);
    state = {};
}

}
