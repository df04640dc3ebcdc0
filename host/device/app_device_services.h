#pragma once

// The "device" entry's sections for the phone's share providers and speech recogniser, which
// our own samples stand in for (the share and speech services' samples read them):
//   "share": {"services": [{"id": "sample", "authorized": false, "authorize": "success",
//       "send": "success", "after": 0.2}]}
//     "authorize" and "send": "success", {"fail": code} or "never"; every key but "id" is
//     optional (the values shown are the defaults)
//   "speech": {"engine": "sample", "script": [{"at": 0.5, "partial": "hel"}, {"at": 1,
//     "final": "hello"}, {"at": 1.2, "volume": 40}, {"at": 1.5, "end": true},
//     {"at": 2, "error": 61003}]}
//     each step has "at" (seconds after the start, at least 0) and one report
// An unknown key or a bad value fails the entry with a message naming it. Plain values.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace runtime {

struct DeviceShareService {
    enum class Answer { success, fail, never };
    std::string id;
    bool authorized { false };
    Answer authorize { Answer::success };
    std::int64_t authorizeCode { 0 };
    Answer send { Answer::success };
    std::int64_t sendCode { 0 };
    double after { 0.2 };
};

struct DeviceShare {
    std::vector<DeviceShareService> services;
};

struct DeviceSpeechStep {
    enum class Kind { partial, final, volume, end, error };
    double at { 0 };
    Kind kind { Kind::end };
    std::string text {};
    std::int64_t number { 0 };
};

struct DeviceSpeech {
    // The name the engine is listed under in the app's "Speech" feature.
    std::string engine { "sample" };
    std::vector<DeviceSpeechStep> script;
};

// `fail` makes the error of a bad value (it names the entry).
using DeviceEntryError = foundation::Error (*)(std::string const& what);
foundation::ErrorOr<DeviceShare> parseDeviceShare(foundation::Value const& section, DeviceEntryError fail);
foundation::ErrorOr<DeviceSpeech> parseDeviceSpeech(foundation::Value const& section, DeviceEntryError fail);

}
