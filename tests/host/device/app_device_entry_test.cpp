/*
 * Checks how the device section of an app manifest is parsed into an AppDeviceEntry: the defaults
 * used when it is absent, how each key is read, and how bad input is refused. Every case builds a
 * small manifest whose device value is raw JSON text and parses it with parseManifestWithDevice.
 * The test then either runs a check on the resulting entry or inspects the error. Accepted inputs
 * are table rows of label, JSON and check callback; refused inputs pair JSON with a phrase the
 * error message must contain. Each row is traced by its label or JSON, so a failure points to its
 * row.
 */
#include "tests/host/device/manifest_with_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using foundation::PermissionStatus;
using runtime::AppDeviceEntry;

// The given text is spliced in unquoted as the device value of a minimal manifest with an id and a
// launch script, so it must itself be valid JSON, such as an object or null.
foundation::ErrorOr<ManifestWithDevice> withDevice(std::string const& device)
{
    return parseManifestWithDevice(R"({"id": "a", "launch": "index.js", "device": )" + device + "}");
}

TEST(DeviceEntry, AbsentGivesTodaysPhoneAskingForEveryPermission)
{
    // There is no device key at all, yet the entry still carries defaults, and the later rows rely
    // on those defaults for the keys they leave out.
    auto manifest = parseManifestWithDevice(R"({"id": "a", "launch": "index.js"})");
    ASSERT_TRUE(manifest);
    auto const& device = manifest->device;
    // Only screen stays unset when not given; the idiom, system 17, notch and English language are
    // filled in instead.
    EXPECT_FALSE(device.screen);
    EXPECT_EQ(device.idiom, AppDeviceEntry::Idiom::phone);
    EXPECT_EQ(device.os, 17);
    EXPECT_TRUE(device.notch);
    EXPECT_EQ(device.languages, std::vector<std::string> { "en" });
    EXPECT_EQ(device.microphoneTone, 440);
    EXPECT_TRUE(device.photos.empty() && device.camera.empty() && device.user.empty() && device.microphoneFile.empty());
    // Five permission entries exist by default. Each is undecided and set to answer after half a
    // second without waiting for the user; the location entry answers whenInUse and the rest
    // answer authorized.
    ASSERT_EQ(device.permissions.size(), 5u);
    for (auto const& [name, permission] : device.permissions) {
        SCOPED_TRACE(name);
        EXPECT_EQ(permission.status, PermissionStatus::notDetermined);
        EXPECT_EQ(permission.ask.answer, name == "location" ? PermissionStatus::whenInUse : PermissionStatus::authorized);
        EXPECT_EQ(permission.ask.afterSeconds, 0.5);
        EXPECT_FALSE(permission.ask.byUser);
    }
}

// One accepted row: a label for the failure trace, the device JSON, and a check run against the
// parsed entry.
struct Accepted {
    char const* label;
    char const* device;
    std::function<void(AppDeviceEntry const&)> check;
};

TEST(DeviceEntry, ReadsEachKey)
{
    Accepted const cases[] = {
        { "screen", R"({"screen": [820, 1180.5, 2]})",
            [](AppDeviceEntry const& d) {
                ASSERT_TRUE(d.screen);
                EXPECT_EQ(d.screen->width, 820);
                // The three screen numbers are width, height and scale in that order, and the
                // height keeps its fraction.
                EXPECT_EQ(d.screen->height, 1180.5);
                EXPECT_EQ(d.screen->scale, 2);
            } },
        { "pad, an old system without a notch", R"({"idiom": "pad", "os": 6, "notch": false})",
            [](AppDeviceEntry const& d) {
                EXPECT_EQ(d.idiom, AppDeviceEntry::Idiom::pad);
                // Systems 6 and 18 are both accepted here, while the refused rows turn away 5, 19
                // and 17.5.
                EXPECT_EQ(d.os, 6);
                EXPECT_FALSE(d.notch);
            } },
        { "newest system", R"({"os": 18})", [](AppDeviceEntry const& d) { EXPECT_EQ(d.os, 18); } },
        { "languages in order", R"({"languages": ["vi-VN", "en-US"]})",
            [](AppDeviceEntry const& d) { EXPECT_EQ(d.languages, (std::vector<std::string> { "vi-VN", "en-US" })); } },
        { "decided permissions", R"({"permissions": {"photos": "limited", "camera": "denied", "microphone": "restricted"}})",
            [](AppDeviceEntry const& d) {
                // A permission given as a plain string decides its status outright.
                EXPECT_EQ(d.permissions.at("photos").status, PermissionStatus::limited);
                EXPECT_EQ(d.permissions.at("camera").status, PermissionStatus::denied);
                EXPECT_EQ(d.permissions.at("microphone").status, PermissionStatus::restricted);
            } },
        { "asked permissions", R"({"permissions": {"photos": {"ask": "limited", "after": 0}, "camera": {"ask": "user"}}})",
            [](AppDeviceEntry const& d) {
                auto const& photos = d.permissions.at("photos");
                // A permission given as an object stays notDetermined, and ask holds the answer
                // that will come after the delay; an after of 0 is allowed.
                EXPECT_EQ(photos.status, PermissionStatus::notDetermined);
                EXPECT_EQ(photos.ask.answer, PermissionStatus::limited);
                EXPECT_EQ(photos.ask.afterSeconds, 0);
                EXPECT_TRUE(d.permissions.at("camera").ask.byUser);
                EXPECT_EQ(d.permissions.at("camera").ask.afterSeconds, 0.5) << "the default delay kept";
                EXPECT_EQ(d.permissions.at("microphone").ask.answer, PermissionStatus::authorized) << "the default kept";
            } },
        { "folders normalised inside the app", R"({"photos": "./device/photos/", "camera": "device/x/../camera", "user": "u.json"})",
            [](AppDeviceEntry const& d) {
                // Paths are normalised inside the app: a leading ./ and an x/.. pair are dropped,
                // and a trailing slash is kept.
                EXPECT_EQ(d.photos, "device/photos/");
                EXPECT_EQ(d.camera, "device/camera");
                EXPECT_EQ(d.user, "u.json");
            } },
        { "microphone tone", R"({"microphone": {"tone": 1000}})", [](AppDeviceEntry const& d) { EXPECT_EQ(d.microphoneTone, 1000); } },
        { "microphone file", R"({"microphone": {"file": "device/voice.wav"}})",
            [](AppDeviceEntry const& d) { EXPECT_EQ(d.microphoneFile, "device/voice.wav"); } },
        { "null", "null", [](AppDeviceEntry const& d) { EXPECT_EQ(d.os, 17); } },
        { "location permission", R"({"permissions": {"location": "always"}})",
            [](AppDeviceEntry const& d) { EXPECT_EQ(d.permissions.at("location").status, PermissionStatus::authorized); } },
        { "location asked", R"({"permissions": {"location": {"ask": "whenInUse", "after": 1}}})",
            [](AppDeviceEntry const& d) {
                EXPECT_EQ(d.permissions.at("location").ask.answer, PermissionStatus::whenInUse);
                EXPECT_EQ(d.permissions.at("location").ask.afterSeconds, 1);
            } },
        { "location", R"({"location": {"services": false, "track": [{"t": 0, "lat": 1, "lon": 2}], "placemarks": [{"lat": 1, "lon": 2, "city": "C"}]}})",
            [](AppDeviceEntry const& d) {
                // Track points and placemarks are objects with lat and lon, and lon is read into
                // longitude.
                EXPECT_FALSE(d.location.services);
                ASSERT_EQ(d.location.track.size(), 1u);
                EXPECT_EQ(d.location.track[0].longitude, 2);
                EXPECT_EQ(d.location.placemarks[0].city, "C");
            } },
        { "location track file", R"({"location": {"track": "./device/track.json"}})",
            [](AppDeviceEntry const& d) { EXPECT_EQ(d.location.trackFile, "device/track.json"); } },
        { "quiet notifications", R"({"permissions": {"notifications": "provisional"}})",
            [](AppDeviceEntry const& d) { EXPECT_EQ(d.permissions.at("notifications").status, PermissionStatus::provisional); } },
        { "notifications by default", "{}",
            [](AppDeviceEntry const& d) {
                // With no notifications key, alert defaults to 2, and neither a token nor a
                // registration error is set.
                EXPECT_EQ(d.notifications.alert, 2);
                EXPECT_FALSE(d.notifications.token || d.notifications.registrationError);
                EXPECT_TRUE(d.notifications.deliveries.empty());
            } },
        { "notifications", R"({"notifications": {"settings": {"alert": 1, "sound": 0}, "token": "0A1bff",
              "deliveries": [{"at": 2.5, "payload": {"aps": {"alert": "hi"}}, "state": "tapped"}, {"payload": {"n": 1}}]}})",
            [](AppDeviceEntry const& d) {
                auto const& n = d.notifications;
                // Settings left out, such as badge here, keep their default of 2, while alert and
                // sound take the given 1 and 0.
                EXPECT_EQ(n.alert, 1);
                EXPECT_EQ(n.badge, 2);
                EXPECT_EQ(n.sound, 0);
                // The token is hex text turned into bytes, two digits per byte and in either case,
                // so 0A1bff gives 0x0a, 0x1b, 0xff.
                EXPECT_EQ(n.token, (std::vector<std::uint8_t> { 0x0a, 0x1b, 0xff }));
                ASSERT_EQ(n.deliveries.size(), 2u);
                EXPECT_EQ(n.deliveries[0].at, 2.5);
                EXPECT_EQ(n.deliveries[0].state, AppDeviceEntry::RemoteDelivery::State::tapped);
                EXPECT_EQ(n.deliveries[0].payload["aps"]["alert"], foundation::Value("hi"));
                // The second delivery gives only a payload, so at defaults to 0 and state to
                // foreground.
                EXPECT_EQ(n.deliveries[1].at, 0);
                EXPECT_EQ(n.deliveries[1].state, AppDeviceEntry::RemoteDelivery::State::foreground);
            } },
        { "a registration error", R"({"notifications": {"registrationError": "no service"}})",
            [](AppDeviceEntry const& d) { EXPECT_EQ(d.notifications.registrationError, "no service"); } },
    };
    // Each row parses its own manifest; a parse failure ends the test there and prints the
    // parser's message under the row's label.
    for (auto const& row : cases) {
        SCOPED_TRACE(row.label);
        auto manifest = withDevice(row.device);
        ASSERT_TRUE(manifest) << manifest.error().message;
        row.check(manifest->device);
    }
}

// One refused row: the device JSON and a phrase its error message must contain.
struct Refused {
    char const* device;
    // What the message names.
    char const* names;
};

TEST(DeviceEntry, RefusesUnknownKeysAndBadValuesNamingThem)
{
    // The rows cover wrong types, out-of-range numbers, unknown keys, paths that leave the app
    // folder and keys that cannot be combined; the phrase is mostly the quoted offending key or
    // value.
    Refused const cases[] = {
        { "[]", "not an object" },
        { R"({"screens": [1, 2, 3]})", "\"screens\"" },
        { R"({"screen": [390, 844]})", "\"screen\"" },
        { R"({"screen": [390, 0, 3]})", "\"screen\"" },
        { R"({"screen": [390, "844", 3]})", "\"screen\"" },
        { R"({"idiom": "watch"})", "\"idiom\"" },
        { R"({"os": 5})", "\"os\"" },
        { R"({"os": 19})", "\"os\"" },
        { R"({"os": 17.5})", "\"os\"" },
        { R"({"notch": 1})", "\"notch\"" },
        { R"({"languages": []})", "\"languages\"" },
        { R"({"languages": "en"})", "\"languages\"" },
        { R"({"languages": ["en", ""]})", "\"languages\"" },
        { R"({"languages": [1]})", "\"languages\"" },
        { R"({"permissions": []})", "\"permissions\"" },
        { R"({"permissions": {"contacts": "denied"}})", "\"contacts\"" },
        { R"({"permissions": {"camera": "limited"}})", "\"camera\"" },
        { R"({"permissions": {"camera": "maybe"}})", "\"maybe\"" },
        { R"({"permissions": {"photos": {"ask": "restricted"}}})", "\"ask\"" },
        { R"({"permissions": {"microphone": {"ask": "limited"}}})", "\"ask\"" },
        { R"({"permissions": {"photos": {"ask": "denied", "after": -1}}})", "\"after\"" },
        { R"({"permissions": {"photos": {"ask": "denied", "when": 1}}})", "\"when\"" },
        { R"({"permissions": {"photos": 3}})", "\"photos\"" },
        { R"({"microphone": {"tone": 0}})", "\"tone\"" },
        { R"({"microphone": {"tone": 440, "file": "a.wav"}})", "\"microphone\"" },
        { R"({"microphone": {"voice": 1}})", "\"voice\"" },
        { R"({"microphone": {"file": "../a.wav"}})", "\"file\"" },
        { R"({"photos": "../elsewhere"})", "\"photos\"" },
        { R"({"camera": "/tmp/camera"})", "\"camera\"" },
        { R"({"user": ""})", "\"user\"" },
        { R"({"user": 3})", "\"user\"" },
        { R"({"permissions": {"location": "authorized"}})", "\"authorized\"" },
        { R"({"permissions": {"camera": "whenInUse"}})", "\"whenInUse\"" },
        { R"({"permissions": {"location": {"ask": "restricted"}}})", "\"ask\"" },
        { R"({"location": {"track": [{"t": 0, "lat": 91, "lon": 0}]}})", "\"lat\" is within ±90" },
        { R"({"location": {"track": "../track.json"}})", "\"track\"" },
        { R"({"location": {"gps": 1}})", "\"gps\"" },
        { R"({"permissions": {"camera": "provisional"}})", "\"camera\"" },
        { R"({"notifications": []})", "\"notifications\"" },
        { R"({"notifications": {"banner": 1}})", "\"banner\"" },
        { R"({"notifications": {"settings": {"lock": 2}}})", "\"lock\"" },
        { R"({"notifications": {"settings": {"alert": 3}}})", "\"alert\"" },
        { R"({"notifications": {"token": "abc"}})", "\"token\"" },
        { R"({"notifications": {"token": "zz"}})", "\"token\"" },
        { R"({"notifications": {"token": "0a", "registrationError": "x"}})", "not both" },
        { R"({"notifications": {"deliveries": [{"at": 1}]}})", "\"payload\"" },
        { R"({"notifications": {"deliveries": [{"payload": {}, "state": "later"}]}})", "\"state\"" },
        { R"({"notifications": {"deliveries": [{"payload": {}, "at": -1}]}})", "\"at\"" },
        { R"({"notifications": {"deliveries": [{"payload": {}, "when": 1}]}})", "\"when\"" },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.device);
        auto manifest = withDevice(row.device);
        // Every refusal is the same manifest error, kManifestInvalid in kManifestErrorDomain, and
        // its message must mention device as well as the row's phrase.
        ASSERT_FALSE(manifest);
        EXPECT_EQ(manifest.error().domain, runtime::kManifestErrorDomain);
        EXPECT_EQ(manifest.error().code, runtime::kManifestInvalid);
        EXPECT_NE(manifest.error().message.find("device"), std::string::npos) << manifest.error().message;
        EXPECT_NE(manifest.error().message.find(row.names), std::string::npos) << manifest.error().message;
    }
}

}
