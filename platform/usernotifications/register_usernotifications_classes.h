#pragma once

namespace usernotifications {

// The notification centre, its settings, requests, notifications and responses.
void registerUserNotificationsClasses();

}
