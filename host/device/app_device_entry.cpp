/*
 * Turns the manifest's "device" value into an AppDeviceEntry. parse starts from the constructor's
 * defaults, walks the object's keys and hands each section to its own parser, which either fills a
 * field or returns an error made by bad. The first failure ends the walk and is returned
 * unchanged, so one bad value fails the whole entry. Every path the entry names passes through
 * insideApp. Rooms, share, speech, login and payment are parsed in their own files; the last four
 * receive bad, so their messages carry the same prefix.
 */
#include "host/device/app_device_entry.h"

#include "host/device/app_device_rooms.h"
#include "runtime/app/app_manifest.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace runtime {

namespace {

using foundation::PermissionStatus;
using foundation::Value;

// The permissions the entry knows. The constructor seeds one default Permission for each, and
// parse refuses any permission name not among these five.
constexpr std::array<char const*, 5> kPermissionNames {
    foundation::kPhotosPermission,
    foundation::kCameraPermission,
    foundation::kMicrophonePermission,
    foundation::kLocationPermission,
    foundation::kNotificationsPermission,
};

// Every message starts with the same prefix, so a sub-parser's failure still names the device
// entry. For example, bad("\"notch\" is true or false") reads "manifest.json's device entry:
// \"notch\" is true or false".
foundation::Error bad(std::string const& what)
{
    return foundation::Error { kManifestErrorDomain, kManifestInvalid, "manifest.json's device entry: " + what };
}

// Whole and fractional numbers are both accepted wherever a count of seconds or a size is read.
bool isNumber(Value const& value) { return value.isInt() || value.isDouble(); }

// The location permission's own names: always stands for authorized.
std::optional<PermissionStatus> locationStatusNamed(std::string_view name)
{
    if (name == "whenInUse")
        return PermissionStatus::whenInUse;
    if (name == "always")
        return PermissionStatus::authorized;
    if (name == "denied")
        return PermissionStatus::denied;
    if (name == "restricted")
        return PermissionStatus::restricted;
    return std::nullopt;
}

// The names every other permission may use. Whether limited or provisional fits the permission is
// checked later, by parsePermission.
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
    if (name == "provisional")
        return PermissionStatus::provisional;
    return std::nullopt;
}

// A path that stays inside the app folder, normalised; nullopt otherwise.
std::optional<std::filesystem::path> insideApp(Value const& value)
{
    if (!value.isString() || value.asString().empty())
        return std::nullopt;
    // Normalising first collapses inner "..": "a/../b" becomes "b", while "a/../../x" becomes
    // "../x". The latter begins with ".." and is refused below.
    auto const path = std::filesystem::path(value.asString()).lexically_normal();
    if (path.is_absolute() || path.empty() || *path.begin() == "..")
        return std::nullopt;
    return path;
}

// The three numbers are width, height and scale, in that order. Each must be finite and above
// zero.
foundation::ErrorOr<AppDeviceEntry::Screen> parseScreen(Value const& value)
{
    auto const& items = value.asArray();
    if (!value.isArray() || items.size() != 3)
        return bad("\"screen\" is [width, height, scale]");
    for (auto const& item : items) {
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
    bool const location = name == foundation::kLocationPermission;
    // Location reads its own names, so for location "always" means authorized, and "limited" and
    // "provisional" are never recognised.
    auto const named = [location](std::string_view text) { return location ? locationStatusNamed(text) : statusNamed(text); };
    bool const notifications = name == foundation::kNotificationsPermission;
    // Limited access is the photo library's, quiet delivery the notifications'.
    auto const fits = [&](PermissionStatus status) {
        // For example, "camera": "limited" fails here with "permission \"camera\" cannot be
        // \"limited\"", while "photos": "limited" passes.
        return (status != PermissionStatus::limited || photos) && (status != PermissionStatus::provisional || notifications);
    };
    AppDeviceEntry::Permission permission;
    // A location prompt answers whenInUse unless "ask" says otherwise. This is set before either
    // form is read, so it also holds for a decided status.
    if (location)
        permission.ask.answer = PermissionStatus::whenInUse;
    // The string form decides the status outright; the prompt settings are then left as they are.
    if (value.isString()) {
        auto status = named(value.asString());
        if (!status || !fits(*status))
            return bad(where + " cannot be \"" + value.asString() + "\"");
        permission.status = *status;
        return permission;
    }
    // The object form leaves the status notDetermined and only changes how the prompt is answered.
    // A key it omits keeps its default.
    if (!value.isDictionary())
        return bad(where + " is a status or {\"ask\", \"after\"}");
    for (auto const& [key, item] : value.asDictionary()) {
        if (key == "ask") {
            // "user" hands the prompt to the user instead of answering it, and the answer is left
            // unchanged.
            if (item.isString() && item.asString() == "user") {
                permission.ask.byUser = true;
                continue;
            }
            auto answer = item.isString() ? named(item.asString()) : std::nullopt;
            // A prompt cannot answer restricted, so an "ask" of "restricted" is refused even
            // though the string form accepts it.
            if (!answer || *answer == PermissionStatus::restricted || !fits(*answer))
                return bad(where + "'s \"ask\" cannot be " + (item.isString() ? "\"" + item.asString() + "\"" : "that"));
            permission.ask.answer = *answer;
        } else if (key == "after") {
            if (!isNumber(item) || !std::isfinite(item.asDouble()) || item.asDouble() < 0)
                return bad(where + "'s \"after\" is a number of seconds");
            permission.ask.afterSeconds = item.asDouble();
        } else {
            return bad(where + " has an unknown key \"" + key + "\"");
        }
    }
    return permission;
}

// Order is kept, since the first language is the most preferred. The error checks run after the
// loop, so a list of one empty name reports the entry, not the emptiness.
foundation::ErrorOr<std::vector<std::string>> parseLanguages(Value const& value)
{
    std::vector<std::string> languages;
    for (auto const& item : value.asArray()) {
        if (!item.isString() || item.asString().empty())
            return bad("\"languages\" holds language names");
        languages.push_back(item.asString());
    }
    if (!value.isArray() || languages.empty())
        return bad("\"languages\" is a list of one language or more");
    return languages;
}

foundation::ErrorOr<corelocation::LocationSettings> parseLocation(Value const& value)
{
    // The location section's own rules live in LocationSettings::parse, and its message is only
    // given the entry's prefix.
    auto settings = corelocation::LocationSettings::parse(value);
    if (!settings)
        return bad(settings.error().message);
    // A track given as a file must lie inside the app folder. It is stored in normalised form so
    // that the host reads the same path that was checked.
    if (!settings->trackFile.empty()) {
        auto file = insideApp(Value(settings->trackFile));
        if (!file)
            return bad("\"location\"'s \"track\" is a list of fixes or a file inside the app folder");
        settings->trackFile = file->string();
    }
    return settings;
}

// Exactly one key is allowed, so tone and file cannot both be given. The result goes straight into
// entry, and a tone already set stays there when a file is named.
foundation::ErrorOr<void> parseMicrophone(Value const& value, AppDeviceEntry& entry)
{
    auto const& items = value.asDictionary();
    if (!value.isDictionary() || items.size() != 1)
        return bad("\"microphone\" is {\"tone\": HERTZ} or {\"file\": FILE}");
    auto const& [key, item] = *items.begin();
    if (key == "tone") {
        // The tone must be an integer from 1 to 20000.
        if (!item.isInt() || item.asInt() <= 0 || item.asInt() > 20000)
            return bad("\"microphone\"'s \"tone\" is a whole number of hertz up to 20000");
        entry.microphoneTone = static_cast<int>(item.asInt());
        return {};
    }
    if (key == "file") {
        auto file = insideApp(item);
        if (!file)
            return bad("\"microphone\"'s \"file\" is a path inside the app folder");
        entry.microphoneFile = *file;
        return {};
    }
    return bad("\"microphone\" has an unknown key \"" + key + "\"");
}

std::optional<std::vector<std::uint8_t>> hexBytes(std::string const& text)
{
    auto const digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Empty or odd-length text is refused, because each byte takes two digits.
    if (text.empty() || text.size() % 2)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int const high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For example, "0a1b" gives 0 * 16 + 10 = 10, then 1 * 16 + 11 = 27, so the bytes are {10,
        // 27}. Digits may be upper or lower case.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

foundation::ErrorOr<AppDeviceEntry::RemoteDelivery> parseDelivery(Value const& value)
{
    using State = AppDeviceEntry::RemoteDelivery::State;
    if (!value.isDictionary())
        return bad("each of \"notifications\"' \"deliveries\" is {\"at\", \"payload\", \"state\"}");
    // "at" defaults to 0 and "state" to foreground; only "payload" must be given.
    AppDeviceEntry::RemoteDelivery delivery;
    bool hasPayload = false;
    for (auto const& [key, item] : value.asDictionary()) {
        if (key == "at") {
            if (!isNumber(item) || !std::isfinite(item.asDouble()) || item.asDouble() < 0)
                return bad("a delivery's \"at\" is a number of seconds from launch");
            delivery.at = item.asDouble();
        } else if (key == "payload") {
            if (!item.isDictionary())
                return bad("a delivery's \"payload\" is an object");
            delivery.payload = item;
            hasPayload = true;
        } else if (key == "state") {
            // A state that is not text becomes the empty string, so it falls through to the error
            // below.
            std::string const state = item.isString() ? item.asString() : "";
            if (state == "foreground")
                delivery.state = State::foreground;
            else if (state == "tapped")
                delivery.state = State::tapped;
            else if (state == "launch")
                delivery.state = State::launch;
            else
                return bad("a delivery's \"state\" is \"foreground\", \"tapped\" or \"launch\"");
        } else {
            return bad("a delivery has an unknown key \"" + key + "\"");
        }
    }
    if (!hasPayload)
        return bad("a delivery needs a \"payload\"");
    return delivery;
}

foundation::ErrorOr<AppDeviceEntry::Notifications> parseNotifications(Value const& value)
{
    if (!value.isDictionary())
        return bad("\"notifications\" is an object");
    AppDeviceEntry::Notifications notifications;
    for (auto const& [key, item] : value.asDictionary()) {
        if (key == "settings") {
            if (!item.isDictionary())
                return bad("\"notifications\"' \"settings\" is an object");
            for (auto const& [name, setting] : item.asDictionary()) {
                // Only the three setting names map to a field. Any other name leaves target null
                // and is refused.
                int* target = name == "alert" ? &notifications.alert
                    : name == "badge"         ? &notifications.badge
                    : name == "sound"         ? &notifications.sound
                                              : nullptr;
                if (!target)
                    return bad("\"notifications\"' \"settings\" has an unknown key \"" + name + "\"");
                if (!setting.isInt() || setting.asInt() < 0 || setting.asInt() > 2)
                    return bad("the notification setting \"" + name + "\" is 0, 1 or 2");
                *target = static_cast<int>(setting.asInt());
            }
        } else if (key == "token") {
            auto bytes = item.isString() ? hexBytes(item.asString()) : std::nullopt;
            if (!bytes)
                return bad("\"notifications\"' \"token\" is hexadecimal text of whole bytes");
            notifications.token = std::move(*bytes);
        } else if (key == "registrationError") {
            if (!item.isString() || item.asString().empty())
                return bad("\"notifications\"' \"registrationError\" is a text");
            notifications.registrationError = item.asString();
        } else if (key == "deliveries") {
            if (!item.isArray())
                return bad("\"notifications\"' \"deliveries\" is a list");
            // Deliveries keep the list's order. The first bad one fails the whole section with its
            // own message.
            for (auto const& entry : item.asArray()) {
                auto delivery = parseDelivery(entry);
                if (!delivery)
                    return delivery.error();
                notifications.deliveries.push_back(std::move(*delivery));
            }
        } else {
            return bad("\"notifications\" has an unknown key \"" + key + "\"");
        }
    }
    // This is checked after the loop, because the two keys may come in either order.
    if (notifications.token && notifications.registrationError)
        return bad("\"notifications\" has a \"token\" or a \"registrationError\", not both");
    return notifications;
}

}

// Every known permission starts undecided, with a prompt answered authorized after 0.5 s.
AppDeviceEntry::AppDeviceEntry()
{
    for (char const* name : kPermissionNames)
        permissions.emplace(name, Permission {});
    // Location differs: its prompt answers whenInUse instead of authorized.
    permissions[foundation::kLocationPermission].ask.answer = PermissionStatus::whenInUse;
}

foundation::ErrorOr<AppDeviceEntry> AppDeviceEntry::parse(Value const& value)
{
    AppDeviceEntry entry;
    // A missing entry gives the defaults.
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
            entry.idiom = item.asString() == "pad" ? Idiom::pad : Idiom::phone;
        } else if (key == "os") {
            // The OS version must be an integer from 6 to 18.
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
            // Only the permissions named here are replaced, each as a whole Permission. The rest
            // keep their seeded defaults.
            for (auto const& [name, setting] : item.asDictionary()) {
                auto known = entry.permissions.find(name);
                if (known == entry.permissions.end())
                    return bad("unknown permission \"" + name + "\"");
                auto permission = parsePermission(name, setting);
                if (!permission)
                    return permission.error();
                known->second = *permission;
            }
        } else if (key == "location") {
            auto location = parseLocation(item);
            if (!location)
                return location.error();
            entry.location = std::move(*location);
        } else if (key == "microphone") {
            if (auto parsed = parseMicrophone(item, entry); !parsed)
                return parsed.error();
        } else if (key == "photos" || key == "camera" || key == "user") {
            auto path = insideApp(item);
            if (!path)
                return bad("\"" + key + "\" is a path inside the app folder");
            (key == "photos" ? entry.photos : key == "camera" ? entry.camera : entry.user) = *path;
        } else if (key == "rooms") {
            auto rooms = parseDeviceRooms(item);
            if (!rooms)
                return rooms.error();
            entry.rooms = std::move(*rooms);
        } else if (key == "share") {
            auto share = parseDeviceShare(item, &bad);
            if (!share)
                return share.error();
            entry.share = std::move(*share);
        } else if (key == "speech") {
            auto speech = parseDeviceSpeech(item, &bad);
            if (!speech)
                return speech.error();
            entry.speech = std::move(*speech);
        } else if (key == "notifications") {
            auto notifications = parseNotifications(item);
            if (!notifications)
                return notifications.error();
            entry.notifications = std::move(*notifications);
        } else if (key == "login") {
            auto login = parseDeviceLogin(item, &bad);
            if (!login)
                return login.error();
            entry.login = std::move(*login);
        } else if (key == "payment") {
            auto payment = parseDevicePayment(item, &bad);
            if (!payment)
                return payment.error();
            entry.payment = std::move(*payment);
        } else {
            return bad("unknown key \"" + key + "\"");
        }
    }
    return entry;
}

}
