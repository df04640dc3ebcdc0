#pragma once

// The "device" entry's section for the payment provider's client package, which our stand-in
// plays (platform/alixpay/alix_pay_sdk.h):
//   "payment": {"result": {"resultStatus": "9000", "memo": "", "result": "..."},
//       "via": "callback" or "url" or "both" or "never", "after": 0.5, "signWith": "test"}
//     every key optional: "result" the provider's result (its "result" text is what is signed),
//     "via" how it returns (callback), "after" seconds after the order (0.5), "signWith" the
//     stand-in's key pair to sign with, "test" or "other" ("test"), or "none".
// An unknown key or a bad value fails the entry with a message naming it. Plain values.

#include "host/device/app_device_services.h"
#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <string>

namespace runtime {

struct DevicePayment {
    enum class Via { callback, url, both, never };
    foundation::Value result { foundation::Value::dictionary({
        { "resultStatus", "9000" }, { "memo", "" }, { "result", "{\"trade_no\":\"T1\",\"total_amount\":\"0.01\"}" } }) };
    Via via { Via::callback };
    double after { 0.5 };
    // Empty for none.
    std::string signWith { "test" };
};

foundation::ErrorOr<DevicePayment> parseDevicePayment(foundation::Value const& section, DeviceEntryError fail);

}
