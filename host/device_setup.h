#pragma once

// The simulated phone of one run, set up before the application launches from the manifest's
// device entry (host/device/app_device_entry.h) and the command line: the screen, idiom and OS
// (UIScreen, UIDevice, JTDeviceOSInfo), the user's languages (NSBundle), the permissions and
// how their prompts are answered, the microphone's sound and the photo and camera folders
// (platform/device/device_media.h), the room the rooms SDK plays
// (platform/device/device_rooms.h), and the scripted user's steps. A folder or file that is
// not there fails the set-up, named.
//
// Main thread; once per run, after the classes are registered.

#include "host/device/app_device_entry.h"
#include "host/host_options.h"
#include "host/user_steps.h"

#include <vector>

namespace host {

// Answers the user's steps (none without a user file).
foundation::ErrorOr<std::vector<UserStep>> setUpDevice(HostOptions const& options, runtime::AppDeviceEntry const& entry);

}
