#pragma once

// The simulated device's payment provider: the "device" entry's "payment" section sets how the
// provider's package stand-in (platform/alixpay/alix_pay_sdk.h) ends each order. Without the
// section the package keeps its default (paid, through its callback).

#include "host/device/app_device_entry.h"

namespace host {

void setUpDevicePayment(runtime::AppDeviceEntry const& entry);

}
