#pragma once

// The manifest's "device" entry: the phone the app runs on, what it holds and what its user
// does, so that a run replays a demo alone:
//   "device": {"screen": [390, 844, 3], "idiom": "phone", "os": 17, "notch": true,
//     "languages": ["zh-Hans-CN", "en"],
//     "permissions": {"photos": {"ask": "limited", "after": 0.5}, "camera": "denied"},
//     "microphone": {"tone": 440}, "photos": "device/photos", "camera": "device/camera",
//     "user": "device/user.json", "rooms": {...},
//     "location": {"services": true, "track": "device/track.json", ...},
//     "notifications": {"settings": {"alert": 2, "badge": 2, "sound": 2}, "token": "0a1b2c3d",
//       "deliveries": [{"at": 2, "payload": {"aps": {...}}, "state": "foreground"}]}}
// "permissions" → "location" is "whenInUse", "always", "denied", "restricted" or a prompt
// answered with "whenInUse", "always" or "denied" (platform/corelocation/location_settings.h
// for "location").
// Every key is optional; the defaults are today's phone (the values above; a pad's screen is
// 820 x 1180 at 2), English alone, every permission
// asked and authorized 0.5 s later, a 440 Hz tone, no photos, a grey camera, no user, every
// notification setting enabled and no push service (registration never answers). An unknown
// key or a bad value fails the whole entry with a message naming it. Plain values.

#include "host/device/app_device_login.h"
#include "host/device/app_device_payment.h"
#include "host/device/app_device_services.h"
#include "platform/corelocation/location_settings.h"
#include "platform/device/device_permissions.h"
#include "platform/device/device_rooms.h"
#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <filesystem>
#include <cstdint>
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
    // A remote notification the push service sends "at" seconds after launch (counted once the
    // launch page has loaded): arriving in the foreground, tapped by the user from the
    // background, or starting the app (at launch).
    struct RemoteDelivery {
        enum class State { foreground, tapped, launch };
        double at { 0 };
        foundation::Value payload;
        State state { State::foreground };
    };
    struct Notifications {
        // UNNotificationSetting values, 0 to 2.
        int alert { 2 };
        int badge { 2 };
        int sound { 2 };
        // What registering for remote notifications answers: the token's bytes, or the
        // error's text; neither, and it never answers.
        std::optional<std::vector<std::uint8_t>> token;
        std::optional<std::string> registrationError;
        std::vector<RemoteDelivery> deliveries;
    };

    // The idiom's own when not given.
    std::optional<Screen> screen;
    Idiom idiom { Idiom::phone };
    // The major OS version, 6 to 18.
    int os { 17 };
    bool notch { true };
    // The user's languages, most preferred first; never empty.
    std::vector<std::string> languages { "en" };
    // One for every permission the device knows ("photos", "camera", "microphone", "location",
    // "notifications", which alone may be "provisional").
    std::map<std::string, Permission, std::less<>> permissions;
    // The microphone hears the file when one is named, else the tone.
    int microphoneTone { 440 };
    std::filesystem::path microphoneFile;
    // Paths inside the app folder, relative to it; empty when not given.
    std::filesystem::path photos;
    std::filesystem::path camera;
    std::filesystem::path user;
    // The "rooms" section (app_device_rooms.h); no peers when not given.
    foundation::DeviceRooms rooms;
    // Where the device is and goes; a track named as a file is read by the host.
    corelocation::LocationSettings location;
    // The share providers and the speech recogniser (app_device_services.h); none unless given.
    std::optional<DeviceShare> share;
    std::optional<DeviceSpeech> speech;
    Notifications notifications;
    // The login provider (app_device_login.h); none unless given.
    std::optional<DeviceLogin> login;
    // The payment provider's package (app_device_payment.h); none unless given.
    std::optional<DevicePayment> payment;

    // The defaults.
    AppDeviceEntry();
    // An absent (null) entry gives the defaults.
    static foundation::ErrorOr<AppDeviceEntry> parse(foundation::Value const& entry);
};

}
