#pragma once

// The simulated device's login provider: our sample provider (services/login/tg_oauth_sample.h)
// set up from the "device" entry's "login" section and listed in every app's "OAuth" feature,
// as the phone's own would be. Nothing without that section.

#include "host/device/app_device_entry.h"

namespace host {

void setUpDeviceLogin(runtime::AppDeviceEntry const& entry);

}
