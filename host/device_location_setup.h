#pragma once

// The simulated device's location (the "device" entry's "location" section) set where the
// location framework's stand-in reads it: a track named as a file is read here, from the app
// folder, and fails the set-up when it cannot be read or is not a track.

#include "host/device/app_device_entry.h"
#include "platform/foundation/error.h"

#include <filesystem>

namespace host {

foundation::ErrorOr<void> setUpDeviceLocation(runtime::AppDeviceEntry const& entry, std::filesystem::path const& appFolder);

}
