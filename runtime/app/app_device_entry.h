#pragma once

// The manifest's "device" entry: the phone the app runs on, what it holds and what its user
// does, so that a run replays a demo alone:
//   "device": {"screen": [390, 844, 3], "idiom": "phone", "os": 17, "notch": true,
//     "languages": ["zh-Hans-CN", "en"],
//     "permissions": {"photos": {"ask": "limited", "after": 0.5}, "camera": "denied"},
//     "microphone": {"tone": 440}, "photos": "device/photos", "camera": "device/camera",
//     "user": "device/user.json"}
// Every key is optional; the defaults are today's phone (the values above; a pad's screen is
// 820 x 1180 at 2), English alone, every permission
// asked and authorized 0.5 s later, a 440 Hz tone, no photos, a grey camera, no user. An unknown
// key or a bad value fails the whole entry with a message naming it. Plain values.

#include "platform/foundation/device_permissions.h"
#include "runtime/app/app_device_login.h"
#include "runtime/app/app_device_services.h"
#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace runtime {

struct AppDeviceEntry {
    struct Screen {
        double width { 390 };
        double height { 844 };
        double scale { 3 };
    };
    // A decided status, or notDetermined and how its prompt is answered.
    struct Permission {
        foundation::PermissionStatus status { foundation::PermissionStatus::notDetermined };
        foundation::PermissionAsk ask { .answer = foundation::PermissionStatus::authorized, .afterSeconds = 0.5 };
    };
    enum class Idiom { phone, pad };

    // The idiom's own when not given.
    std::optional<Screen> screen;
    Idiom idiom { Idiom::phone };
    // The major OS version, 6 to 18.
    int os { 17 };
    bool notch { true };
    // The user's languages, most preferred first; never empty.
    std::vector<std::string> languages { "en" };
    // One for every permission the device knows ("photos", "camera", "microphone").
    std::map<std::string, Permission, std::less<>> permissions;
    // The microphone hears the file when one is named, else the tone.
    int microphoneTone { 440 };
    std::filesystem::path microphoneFile;
    // Paths inside the app folder, relative to it; empty when not given.
    std::filesystem::path photos;
    std::filesystem::path camera;
    std::filesystem::path user;
    // The share providers and the speech recogniser (app_device_services.h); none unless given.
    std::optional<DeviceShare> share;
    std::optional<DeviceSpeech> speech;
    // The login provider (app_device_login.h); none unless given.
    std::optional<DeviceLogin> login;

    // The defaults.
    AppDeviceEntry();
    // An absent (null) entry gives the defaults.
    static foundation::ErrorOr<AppDeviceEntry> parse(foundation::Value const& entry);
};

}
