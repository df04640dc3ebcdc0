#pragma once

// The phone's notifications of one run, from the device entry's "notifications"
// (host/device/app_device_entry.h): the centre's alert, badge and sound settings, what
// registering for remote notifications answers, the remote notification a launch comes from,
// and the timed remote deliveries. A delivery "in the foreground" reaches the centre's delegate
// and the application's; a "tapped" one sends the app to the background and shows a banner,
// which the user's tap brings it back through. What the centre or the application shows is a
// banner: a window at the top of the screen with the notification's title and body, which a
// user step taps by either text.
//
// Main thread; set up once per run, before the application launches, and start the timed
// deliveries on the run's main loop as it launches.

#include "host/device/app_device_entry.h"

namespace host {

void setUpDeviceNotifications(runtime::AppDeviceEntry::Notifications const& notifications);
// Times count from the launch page's load, so that a page slow to start still hears them.
void startRemoteDeliveries();

}
