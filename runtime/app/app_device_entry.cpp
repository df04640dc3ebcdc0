/*
 * Parses the manifest's device object into an AppDeviceEntry that starts from the defaults and is
 * changed key by key. Each known key has its own check, in a helper for the larger ones. The first
 * bad key or value stops the parse with a manifest error built by bad, whose message names the
 * fault. Permission statuses are looked up by name, and every file path must stay inside the app
 * folder after normalising.
 */
#include "runtime/app/app_device_entry.h"

#include "runtime/app/app_manifest.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace runtime {

namespace {

using foundation::PermissionStatus;
using foundation::Value;

// The permissions the device knows; the constructor seeds one default entry for each, and parse
// rejects any other name.
constexpr std::array<char const*, 3> kPermissionNames {
    foundation::kPhotosPermission,
    foundation::kCameraPermission,
    foundation::kMicrophonePermission,
};

// Every failure shares the manifest domain and the kManifestInvalid code; only the message,
// prefixed with the entry's name, differs.
foundation::Error bad(std::string const& what)
{
    return foundation::Error { kManifestErrorDomain, kManifestInvalid, "manifest.json's device entry: " + what };
}

// Unlike the music options, a boolean is not a number here.
bool isNumber(Value const& value) { return value.isInt() || value.isDouble(); }

std::optional<PermissionStatus> statusNamed(std::string_view name)
{
    if (name == "authorized")
        return PermissionStatus::authorized;
    if (name == "limited")
        return PermissionStatus::limited;
    if (name == "denied")
        return PermissionStatus::denied;
    if (name == "restricted")
        return PermissionStatus::restricted;
    // "notDetermined" and any other text give nullopt, so a manifest cannot name the undecided
    // status directly.
    return std::nullopt;
}

// A path that stays inside the app folder, normalised; nullopt otherwise.
std::optional<std::filesystem::path> insideApp(Value const& value)
{
    if (!value.isString() || value.asString().empty())
        return std::nullopt;
    // Normalising first lets "device/../photos" pass as "photos", while "device/../../x" becomes
    // "../x" and fails, as does any absolute path.
    auto const path = std::filesystem::path(value.asString()).lexically_normal();
    if (path.is_absolute() || path.empty() || *path.begin() == "..")
        return std::nullopt;
    return path;
}

foundation::ErrorOr<AppDeviceEntry::Screen> parseScreen(Value const& value)
{
    auto const& items = value.asArray();
    if (!value.isArray() || items.size() != 3)
        return bad("\"screen\" is [width, height, scale]");
    for (auto const& item : items) {
        // Each of the three must be finite and above zero, so [390, 844, 0] fails.
        if (!isNumber(item) || !std::isfinite(item.asDouble()) || item.asDouble() <= 0)
            return bad("\"screen\" holds positive numbers");
    }
    return AppDeviceEntry::Screen { items[0].asDouble(), items[1].asDouble(), items[2].asDouble() };
}

// "denied", or {"ask": "authorized", "after": 0.5}.
foundation::ErrorOr<AppDeviceEntry::Permission> parsePermission(std::string const& name, Value const& value)
{
    std::string const where = "permission \"" + name + "\"";
    bool const photos = name == foundation::kPhotosPermission;
    AppDeviceEntry::Permission permission;
    if (value.isString()) {
        auto status = statusNamed(value.asString());
        // A text value fixes the status; "limited" is accepted only for the photos permission.
        if (!status || (*status == PermissionStatus::limited && !photos))
            return bad(where + " cannot be \"" + value.asString() + "\"");
        permission.status = *status;
        return permission;
    }
    if (!value.isDictionary())
        return bad(where + " is a status or {\"ask\", \"after\"}");
    // With a dictionary the status stays notDetermined and only the given keys change the ask, so
    // {"after": 2} keeps the authorized answer and waits 2 s.
    for (auto const& [key, item] : value.asDictionary()) {
        if (key == "ask") {
            // "user" sets byUser and leaves the answer as it was.
            if (item.isString() && item.asString() == "user") {
                permission.ask.byUser = true;
                continue;
            }
            auto answer = item.isString() ? statusNamed(item.asString()) : std::nullopt;
            // A prompt cannot be answered with restricted, and can be answered with limited only
            // for photos; authorized and denied always pass.
            if (!answer || *answer == PermissionStatus::restricted || (*answer == PermissionStatus::limited && !photos))
                return bad(where + "'s \"ask\" cannot be " + (item.isString() ? "\"" + item.asString() + "\"" : "that"));
            permission.ask.answer = *answer;
        } else if (key == "after") {
            // Zero seconds is allowed; a negative or infinite value is not.
            if (!isNumber(item) || !std::isfinite(item.asDouble()) || item.asDouble() < 0)
                return bad(where + "'s \"after\" is a number of seconds");
            permission.ask.afterSeconds = item.asDouble();
        } else {
            return bad(where + " has an unknown key \"" + key + "\"");
        }
    }
    return permission;
}

foundation::ErrorOr<std::vector<std::string>> parseLanguages(Value const& value)
{
    std::vector<std::string> languages;
    for (auto const& item : value.asArray()) {
        if (!item.isString() || item.asString().empty())
            return bad("\"languages\" holds language names");
        languages.push_back(item.asString());
    }
    // An empty list fails, so languages never ends up empty.
    if (!value.isArray() || languages.empty())
        return bad("\"languages\" is a list of one language or more");
    return languages;
}

foundation::ErrorOr<void> parseMicrophone(Value const& value, AppDeviceEntry& entry)
{
    auto const& items = value.asDictionary();
    // Exactly one key, so naming both tone and file fails.
    if (!value.isDictionary() || items.size() != 1)
        return bad("\"microphone\" is {\"tone\": HERTZ} or {\"file\": FILE}");
    auto const& [key, item] = *items.begin();
    if (key == "tone") {
        // A whole number from 1 to 20000; 0 and 20001 fail.
        if (!item.isInt() || item.asInt() <= 0 || item.asInt() > 20000)
            return bad("\"microphone\"'s \"tone\" is a whole number of hertz up to 20000");
        entry.microphoneTone = static_cast<int>(item.asInt());
        return {};
    }
    if (key == "file") {
        auto file = insideApp(item);
        if (!file)
            return bad("\"microphone\"'s \"file\" is a path inside the app folder");
        // Naming a file leaves microphoneTone untouched.
        entry.microphoneFile = *file;
        return {};
    }
    return bad("\"microphone\" has an unknown key \"" + key + "\"");
}

}

AppDeviceEntry::AppDeviceEntry()
{
    // Each known permission starts notDetermined, answered authorized after 0.5 s.
    for (char const* name : kPermissionNames)
        permissions.emplace(name, Permission {});
}

foundation::ErrorOr<AppDeviceEntry> AppDeviceEntry::parse(Value const& value)
{
    AppDeviceEntry entry;
    if (value.isNull())
        return entry;
    if (!value.isDictionary())
        return bad("it is not an object");
    for (auto const& [key, item] : value.asDictionary()) {
        if (key == "screen") {
            auto screen = parseScreen(item);
            if (!screen)
                return screen.error();
            entry.screen = *screen;
        } else if (key == "idiom") {
            if (!item.isString() || (item.asString() != "phone" && item.asString() != "pad"))
                return bad("\"idiom\" is \"phone\" or \"pad\"");
            // Setting idiom leaves screen unset, so a pad without "screen" keeps nullopt and gets
            // its own size later.
            entry.idiom = item.asString() == "pad" ? Idiom::pad : Idiom::phone;
        } else if (key == "os") {
            if (!item.isInt() || item.asInt() < 6 || item.asInt() > 18)
                return bad("\"os\" is a whole number from 6 to 18");
            entry.os = static_cast<int>(item.asInt());
        } else if (key == "notch") {
            if (!item.isBool())
                return bad("\"notch\" is true or false");
            entry.notch = item.asBool();
        } else if (key == "languages") {
            auto languages = parseLanguages(item);
            if (!languages)
                return languages.error();
            entry.languages = std::move(*languages);
        } else if (key == "permissions") {
            if (!item.isDictionary())
                return bad("\"permissions\" is an object");
            // Only the named permissions change; the rest keep their defaults, and one unknown
            // name fails the whole entry.
            for (auto const& [name, setting] : item.asDictionary()) {
                auto known = entry.permissions.find(name);
                if (known == entry.permissions.end())
                    return bad("unknown permission \"" + name + "\"");
                auto permission = parsePermission(name, setting);
                if (!permission)
                    return permission.error();
                known->second = *permission;
            }
        } else if (key == "microphone") {
            if (auto parsed = parseMicrophone(item, entry); !parsed)
                return parsed.error();
        } else if (key == "photos" || key == "camera" || key == "user") {
            auto path = insideApp(item);
            if (!path)
                return bad("\"" + key + "\" is a path inside the app folder");
            (key == "photos" ? entry.photos : key == "camera" ? entry.camera : entry.user) = *path;
        } else if (key == "share") {
            // bad is passed in so that these parsers' errors carry the same domain, code and
            // message prefix.
            auto share = parseDeviceShare(item, &bad);
            if (!share)
                return share.error();
            entry.share = std::move(*share);
        } else if (key == "speech") {
            auto speech = parseDeviceSpeech(item, &bad);
            if (!speech)
                return speech.error();
            entry.speech = std::move(*speech);
        } else if (key == "login") {
            auto login = parseDeviceLogin(item, &bad);
            if (!login)
                return login.error();
            entry.login = std::move(*login);
        } else {
            return bad("unknown key \"" + key + "\"");
        }
    }
    return entry;
}

}
