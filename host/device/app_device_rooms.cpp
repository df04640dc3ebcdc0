/*
 * Checks the manifest device entry's "rooms" section and turns it into a foundation::DeviceRooms,
 * working from the top down. parseDeviceRooms reads "peers" and the two timing keys, and passes
 * each peer to parsePeer. parsePeer sends its "publish" and "unpublish" objects to parseStreams
 * and each of its "messages" to parseMessage. Every level returns at the first bad key or value,
 * with an error from badRooms whose text names where it was found, such as "peer 2's message 1".
 * No state is shared between calls, and keys absent from the input leave the default-constructed
 * fields as they are.
 */
#include "host/device/app_device_rooms.h"

#include "runtime/app/app_manifest.h"

#include <cmath>
#include <string>

namespace runtime {

namespace {

using foundation::DeviceRooms;
using foundation::Value;

// Every rooms error has the manifest error domain and the kManifestInvalid code, so callers see it
// as an invalid manifest; only the text after the section prefix differs.
foundation::Error badRooms(std::string const& what)
{
    return foundation::Error { kManifestErrorDomain, kManifestInvalid, "manifest.json's device entry: \"rooms\": " + what };
}

// Ints and doubles are both read through asDouble and must be finite and at least 0, so 2 gives
// 2.0 and 2.5 stays 2.5, while -1 or a text gives nullopt. Zero passes here, so callers that need
// a positive value check that themselves.
std::optional<double> seconds(Value const& value)
{
    if (!(value.isInt() || value.isDouble()) || !std::isfinite(value.asDouble()) || value.asDouble() < 0)
        return std::nullopt;
    return value.asDouble();
}

// {"camera": SECONDS, "microphone": SECONDS}.
foundation::ErrorOr<void> parseStreams(std::string const& where, Value const& value, std::optional<double>& camera,
    std::optional<double>& microphone)
{
    if (!value.isDictionary())
        return badRooms(where + " is {\"camera\", \"microphone\"}");
    // The time is computed before the key is checked, but the key test comes first, so an unknown
    // key with a bad value reports the unknown key. A key that is absent leaves its optional
    // untouched, which is why {"camera": 6} sets only the camera.
    for (auto const& [key, item] : value.asDictionary()) {
        auto at = seconds(item);
        if (key != "camera" && key != "microphone")
            return badRooms(where + " has an unknown key \"" + key + "\"");
        if (!at)
            return badRooms(where + "'s \"" + key + "\" is a number of seconds");
        (key == "camera" ? camera : microphone) = *at;
    }
    return {};
}

foundation::ErrorOr<DeviceRooms::Message> parseMessage(std::string const& where, Value const& value)
{
    if (!value.isDictionary())
        return badRooms(where + " is an object");
    DeviceRooms::Message message;
    // A message object with no keys is accepted and keeps the Message defaults.
    for (auto const& [key, item] : value.asDictionary()) {
        if (key == "at") {
            auto at = seconds(item);
            if (!at)
                return badRooms(where + "'s \"at\" is a number of seconds");
            message.at = *at;
        } else if (key == "cmdId") {
            if (!item.isInt())
                return badRooms(where + "'s \"cmdId\" is a whole number");
            message.cmdId = item.asInt();
        } else if (key == "data") {
            if (!item.isString())
                return badRooms(where + "'s \"data\" is text");
            message.data = item.asString();
        } else if (key == "reliable" || key == "ordered") {
            if (!item.isBool())
                return badRooms(where + "'s \"" + key + "\" is true or false");
            (key == "reliable" ? message.reliable : message.ordered) = item.asBool();
        } else {
            return badRooms(where + " has an unknown key \"" + key + "\"");
        }
    }
    return message;
}

foundation::ErrorOr<DeviceRooms::Peer> parsePeer(std::size_t index, Value const& value)
{
    // Peers are counted from 1 in error texts, so index 0 reads "peer 1".
    std::string const where = "peer " + std::to_string(index + 1);
    if (!value.isDictionary())
        return badRooms(where + " is an object");
    DeviceRooms::Peer peer;
    for (auto const& [key, item] : value.asDictionary()) {
        if (key == "userId") {
            // An empty userId is rejected here, and a missing one is rejected after the loop, so
            // every parsed peer has a non-empty id.
            if (!item.isString() || item.asString().empty())
                return badRooms(where + "'s \"userId\" is a non-empty text");
            peer.userId = item.asString();
        } else if (key == "enter" || key == "leave") {
            auto at = seconds(item);
            if (!at)
                return badRooms(where + "'s \"" + key + "\" is a number of seconds");
            if (key == "enter")
                peer.enter = *at;
            else
                peer.leave = *at;
        } else if (key == "publish") {
            // parseStreams writes straight into the peer's optionals; if it fails, the whole peer
            // is discarded because its error is returned.
            if (auto parsed = parseStreams(where + "'s \"publish\"", item, peer.publishCamera, peer.publishMicrophone); !parsed)
                return parsed.error();
        } else if (key == "unpublish") {
            if (auto parsed = parseStreams(where + "'s \"unpublish\"", item, peer.unpublishCamera, peer.unpublishMicrophone); !parsed)
                return parsed.error();
        } else if (key == "messages") {
            if (!item.isArray())
                return badRooms(where + "'s \"messages\" is a list");
            // Messages keep their list order and are counted from 1 in error texts; their "at"
            // times are not sorted.
            for (std::size_t m = 0; m < item.asArray().size(); ++m) {
                auto message = parseMessage(where + "'s message " + std::to_string(m + 1), item.asArray()[m]);
                if (!message)
                    return message.error();
                peer.messages.push_back(std::move(*message));
            }
        } else {
            return badRooms(where + " has an unknown key \"" + key + "\"");
        }
    }
    // This is checked after the loop because "userId" may appear after any other key in the
    // dictionary.
    if (peer.userId.empty())
        return badRooms(where + " has no \"userId\"");
    return peer;
}

}

foundation::ErrorOr<DeviceRooms> parseDeviceRooms(Value const& section)
{
    if (!section.isDictionary())
        return badRooms("it is not an object");
    DeviceRooms rooms;
    for (auto const& [key, item] : section.asDictionary()) {
        if (key == "peers") {
            if (!item.isArray())
                return badRooms("\"peers\" is a list");
            for (std::size_t index = 0; index < item.asArray().size(); ++index) {
                auto peer = parsePeer(index, item.asArray()[index]);
                if (!peer)
                    return peer.error();
                rooms.peers.push_back(std::move(*peer));
            }
        } else if (key == "statisticsEvery" || key == "musicSeconds") {
            auto value = seconds(item);
            // Unlike the peers' times, these two must be above 0, so "statisticsEvery": 0 fails
            // with the "positive" message.
            if (!value || *value <= 0)
                return badRooms("\"" + key + "\" is a positive number of seconds");
            if (key == "statisticsEvery")
                rooms.statisticsEvery = *value;
            else
                rooms.musicSeconds = *value;
        } else {
            return badRooms("unknown key \"" + key + "\"");
        }
    }
    return rooms;
}

}
