#pragma once

// The "device" entry's section for the phone's login providers, which our sample login
// provider stands in for (services/login/tg_oauth_sample.h):
//   "login": {"services": [{"id": "sample",
//       "login": {"after": 0.3, "answer": {"openid": "o1", "access_token": "t1"}},
//       "userInfo": {"nickname": "Sample"}}]}
//     "login": {"after": seconds, "answer": {...}}, {"after": seconds, "fail": code} or
//     "never"; "after" is optional (0.3). One service: the sample stands for one provider.
// An unknown key or a bad value fails the entry with a message naming it. Plain values.

#include "host/device/app_device_services.h"
#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <cstdint>
#include <string>

namespace runtime {

struct DeviceLogin {
    enum class Answer { success, fail, never };
    std::string id { "sample" };
    Answer login { Answer::success };
    foundation::Value answer { foundation::Value::dictionary({ { "openid", "o1" }, { "access_token", "t1" } }) };
    std::int64_t failCode { 0 };
    double after { 0.3 };
    foundation::Value userInfo { foundation::Value::dictionary({ { "nickname", "Sample" } }) };
};

foundation::ErrorOr<DeviceLogin> parseDeviceLogin(foundation::Value const& section, DeviceEntryError fail);

}
