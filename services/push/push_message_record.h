#pragma once

// Push message records: what a page's push listener receives for a remote or local
// notification, and the helpers that read messages.
//
// A record is {title, content, payload, aps, type} (remote), with "subtitle", "path",
// "force_notification" and "kavopush_version" in the cases named below; nulls are JSON nulls.
// The display name is the main bundle's "CFBundleDisplayName" (empty text when missing).
//
// Pure functions over values, except for the main bundle they read; main thread.

#include "platform/foundation/value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace services::push {

struct PackagedMessage {
    foundation::Value record;
    // A silent message (content-available without an alert body) is always a receive.
    bool silent { false };
};

// The record of a remote message (a dictionary, a JSON text or a text), of the type given.
PackagedMessage packageApsMessage(foundation::Value const& message, std::string_view type);

// The version-2 form: the record with its aps, content, type, title, kavopush_version,
// force_notification, path and payload taken from the raw message (null when it has none).
foundation::Value buildForceNotificationPayload(foundation::Value const& record, foundation::Value const& message);

// A dictionary whose kavopush_version is 2 (a number, or a text read as a number).
bool kavopush20(foundation::Value const& message);
// kavopush20 with a true "force_notification".
bool kavopush20ForceNotification(foundation::Value const& message);

// What the delivery of a record adds when its aps is of version 2: the version, and the
// force_notification and path of its kavopush_data, which then leaves the aps.
foundation::Value withVersion2Aps(foundation::Value const& record);

// A text itself, a dictionary's JSON text, anything else the empty text.
std::string formatObject(foundation::Value const& value);
// A text parsed as JSON (fragments too); nullopt for anything else.
std::optional<foundation::Value> jsonStringToObject(foundation::Value const& value);

// A format text of the main bundle filled with a remote payload's arguments: "%@" takes the
// next argument, "%n$@" the n-th, "%%" is a percent sign. A missing argument is the empty
// text, and every other conversion ("%s", "%d") stays as it stands, since the format and the
// arguments come from different parties. The text stops (at a character's start) at
// kFormattedTextGrowth times the length of the format and the arguments together.
inline constexpr std::size_t kFormattedTextGrowth = 4;
std::string stringWithFormat(std::string_view format, foundation::Value::Array const& arguments);

std::string displayName();

}
