#pragma once

// The simulated device's share providers and speech recogniser: our sample provider and
// engine (services/share/tg_share_sample.h, services/speech/tg_speech_sample.h), set up from
// the "device" entry's "share" and "speech" sections and listed in every app's "Share" and
// "Speech" features, as the phone's own would be. Nothing without those sections.

#include "host/device/app_device_entry.h"

namespace host {

void setUpDeviceServices(runtime::AppDeviceEntry const& entry);

}
