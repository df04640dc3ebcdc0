/*
 * Checks the manifest's location section and turns it into LocationSettings. parse walks the
 * section's keys, handing the track to parseTrack, each placemark to parsePlacemark and each
 * failure to parseFailure. Every helper stops at the first bad value and returns an error built by
 * bad, whose message names the place it was found. No partial result is returned: the first error
 * ends the whole parse.
 */
#include "platform/corelocation/location_settings.h"

#include <cmath>
#include <string_view>

namespace corelocation {

namespace {

using foundation::Value;

// Every error shares this domain and code 1. The prefix makes a message read, for example,
// "location": track fix 2's "lat" is a finite number.
foundation::Error bad(std::string const& what) { return { "CLLocationSettings", 1, "\"location\": " + what }; }

// Integers count as numbers; NaN and the infinities are refused.
bool isNumber(Value const& value) { return (value.isInt() || value.isDouble()) && std::isfinite(value.asDouble()); }

// A finite number, or an error naming the key.
foundation::ErrorOr<double> number(Value const& value, std::string const& where)
{
    if (!isNumber(value))
        return bad(where + " is a finite number");
    return value.asDouble();
}

// The bounds are inclusive: 90 and -180 pass, while 90.5 fails.
foundation::ErrorOr<void> checkCoordinate(double latitude, double longitude, std::string const& where)
{
    if (latitude < -90 || latitude > 90)
        return bad(where + "'s \"lat\" is within ±90");
    if (longitude < -180 || longitude > 180)
        return bad(where + "'s \"lon\" is within ±180");
    return {};
}

foundation::ErrorOr<TrackFix> parseFix(Value const& value, std::string const& where)
{
    if (!value.isDictionary())
        return bad(where + " is an object");
    TrackFix fix;
    bool hasLatitude = false;
    bool hasLongitude = false;
    for (auto const& [key, item] : value.asDictionary()) {
        // Every value is read as a number first, but a failed read is an error only for the listed
        // keys. An unknown key whose value is not a number therefore still reaches the unknown-key
        // error below.
        auto read = number(item, where + "'s \"" + key + "\"");
        if (!read && (key == "t" || key == "lat" || key == "lon" || key == "alt" || key == "hacc" || key == "vacc"
                || key == "speed" || key == "course"))
            return read.error();
        if (key == "t") {
            // Only t must not be negative. The accuracies, speed and course accept any finite
            // value, so -1 can be given.
            if (*read < 0)
                return bad(where + "'s \"t\" is not negative");
            fix.t = *read;
        } else if (key == "lat") {
            fix.latitude = *read;
            hasLatitude = true;
        } else if (key == "lon") {
            fix.longitude = *read;
            hasLongitude = true;
        } else if (key == "alt") {
            fix.altitude = *read;
        } else if (key == "hacc") {
            fix.horizontalAccuracy = *read;
        } else if (key == "vacc") {
            fix.verticalAccuracy = *read;
        } else if (key == "speed") {
            fix.speed = *read;
        } else if (key == "course") {
            fix.course = *read;
        } else {
            return bad(where + " has an unknown key \"" + key + "\"");
        }
    }
    // Coordinates have no default, so a fix missing either one is refused. The range check comes
    // after the loop, once both are known.
    if (!hasLatitude || !hasLongitude)
        return bad(where + " has \"lat\" and \"lon\"");
    if (auto checked = checkCoordinate(fix.latitude, fix.longitude, where); !checked)
        return checked.error();
    return fix;
}

foundation::ErrorOr<PlacemarkEntry> parsePlacemark(Value const& value, std::string const& where)
{
    if (!value.isDictionary())
        return bad(where + " is an object");
    PlacemarkEntry entry;
    bool hasLatitude = false;
    bool hasLongitude = false;
    // Maps each text key to its member, so one loop fills all nine fields.
    std::pair<char const*, std::string PlacemarkEntry::*> const texts[] = {
        { "country", &PlacemarkEntry::country },
        { "province", &PlacemarkEntry::province },
        { "city", &PlacemarkEntry::city },
        { "district", &PlacemarkEntry::district },
        { "street", &PlacemarkEntry::street },
        { "streetNum", &PlacemarkEntry::streetNum },
        { "poiName", &PlacemarkEntry::poiName },
        { "postalCode", &PlacemarkEntry::postalCode },
        { "cityCode", &PlacemarkEntry::cityCode },
    };
    for (auto const& [key, item] : value.asDictionary()) {
        if (key == "lat" || key == "lon" || key == "radius") {
            auto read = number(item, where + "'s \"" + key + "\"");
            if (!read)
                return read.error();
            if (key == "lat") {
                entry.latitude = *read;
                hasLatitude = true;
            } else if (key == "lon") {
                entry.longitude = *read;
                hasLongitude = true;
            } else {
                // A radius of 0 is accepted.
                if (*read < 0)
                    return bad(where + "'s \"radius\" is not negative");
                entry.radius = *read;
            }
            continue;
        }
        bool known = false;
        // Keys are matched exactly. A known text key whose value is not a string is an error.
        for (auto const& [name, field] : texts) {
            if (key != name)
                continue;
            if (!item.isString())
                return bad(where + "'s \"" + key + "\" is a string");
            entry.*field = item.asString();
            known = true;
        }
        if (!known)
            return bad(where + " has an unknown key \"" + key + "\"");
    }
    if (!hasLatitude || !hasLongitude)
        return bad(where + " has \"lat\" and \"lon\"");
    if (auto checked = checkCoordinate(entry.latitude, entry.longitude, where); !checked)
        return checked.error();
    return entry;
}

// No key is required, so an empty object gives a failure at t 0 with code 0.
foundation::ErrorOr<TrackFailure> parseFailure(Value const& value, std::string const& where)
{
    if (!value.isDictionary())
        return bad(where + " is an object");
    TrackFailure failure;
    for (auto const& [key, item] : value.asDictionary()) {
        if (key == "t") {
            auto read = number(item, where + "'s \"t\"");
            if (!read || *read < 0)
                return bad(where + "'s \"t\" is a number of seconds");
            failure.t = *read;
        } else if (key == "code") {
            // Only integers of 0 or more pass. The code is not compared with the CLError values,
            // so 8 or 99 are accepted.
            if (!item.isInt() || item.asInt() < 0)
                return bad(where + "'s \"code\" is a location error code");
            failure.code = static_cast<long>(item.asInt());
        } else {
            return bad(where + " has an unknown key \"" + key + "\"");
        }
    }
    return failure;
}

}

// Fixes must come in time order, and equal times are allowed: t 5 then 5 passes, while t 5 then 4
// fails naming track fix 2, since one fix is already stored.
foundation::ErrorOr<std::vector<TrackFix>> LocationSettings::parseTrack(Value const& track)
{
    if (!track.isArray())
        return bad("\"track\" is a list of fixes or a file of the app folder");
    std::vector<TrackFix> fixes;
    for (auto const& item : track.asArray()) {
        auto fix = parseFix(item, "track fix " + std::to_string(fixes.size() + 1));
        if (!fix)
            return fix.error();
        if (!fixes.empty() && fix->t < fixes.back().t)
            return bad("track fix " + std::to_string(fixes.size() + 1) + "'s \"t\" is not before the one above it");
        fixes.push_back(*fix);
    }
    return fixes;
}

foundation::ErrorOr<LocationSettings> LocationSettings::parse(Value const& section)
{
    // Settings starts from its defaults, so any key left out keeps them: services on, full
    // accuracy and empty lists.
    LocationSettings settings;
    if (!section.isDictionary())
        return bad("it is an object");
    for (auto const& [key, item] : section.asDictionary()) {
        if (key == "services" || key == "reducedAccuracy") {
            if (!item.isBool())
                return bad("\"" + key + "\" is true or false");
            (key == "services" ? settings.services : settings.reducedAccuracy) = item.asBool();
        } else if (key == "track") {
            // A string names a file. It is stored, not read, so track stays empty for the caller
            // to fill.
            if (item.isString()) {
                if (item.asString().empty())
                    return bad("\"track\" names a file");
                settings.trackFile = item.asString();
                continue;
            }
            auto track = parseTrack(item);
            if (!track)
                return track.error();
            settings.track = std::move(*track);
        } else if (key == "placemarks" || key == "failAt") {
            if (!item.isArray())
                return bad("\"" + key + "\" is a list");
            // index is raised before use, so the first entry is named placemark 1 or failure 1.
            std::size_t index = 0;
            for (auto const& entry : item.asArray()) {
                ++index;
                std::string const where = (key == "placemarks" ? "placemark " : "failure ") + std::to_string(index);
                if (key == "placemarks") {
                    auto placemark = parsePlacemark(entry, where);
                    if (!placemark)
                        return placemark.error();
                    settings.placemarks.push_back(std::move(*placemark));
                } else {
                    auto failure = parseFailure(entry, where);
                    if (!failure)
                        return failure.error();
                    settings.failAt.push_back(*failure);
                }
            }
        } else {
            // Any other key fails the section, naming the key.
            return bad("unknown key \"" + key + "\"");
        }
    }
    return settings;
}

}
