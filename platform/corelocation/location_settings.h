#pragma once

// What the simulated device's location holds (the manifest's "device" → "location" section):
//   {"services": true, "reducedAccuracy": false,
//    "track": [{"t": 0, "lat": 31.23, "lon": 121.47, "alt": 5, "hacc": 10, "vacc": 5, "speed": -1, "course": -1}],
//    "placemarks": [{"lat": 31.23, "lon": 121.47, "radius": 500, "country": "China", "city": "Shanghai", ...}],
//    "failAt": [{"t": 5, "code": 0}]}
// "track" may instead name a file (of the app folder) holding such a list; the parser leaves it
// for its caller to read (trackFile). "t" is seconds from the first request for positions, in
// order; a fix without "speed" or "course" has them derived from its neighbours when played.
// A latitude beyond ±90, a longitude beyond ±180, a number that is not finite, an unknown key or
// a value of the wrong kind fails the whole section with a message naming it. Plain values.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <optional>
#include <string>
#include <vector>

namespace corelocation {

struct TrackFix {
    double t { 0 };
    double latitude { 0 };
    double longitude { 0 };
    double altitude { 0 };
    double horizontalAccuracy { 10 };
    double verticalAccuracy { 10 };
    // Not given: derived when played.
    std::optional<double> speed;
    std::optional<double> course;
};

struct TrackFailure {
    double t { 0 };
    // A CLError code (0 location unknown, 1 denied, 2 network).
    long code { 0 };
};

struct PlacemarkEntry {
    double latitude { 0 };
    double longitude { 0 };
    // Metres around the point that the entry answers for.
    double radius { 500 };
    std::string country, province, city, district, street, streetNum, poiName, postalCode, cityCode;
};

struct LocationSettings {
    bool services { true };
    bool reducedAccuracy { false };
    std::vector<TrackFix> track;
    std::vector<PlacemarkEntry> placemarks;
    std::vector<TrackFailure> failAt;
    // "track" named a file, relative to the app folder; the track is then empty until it is read.
    std::string trackFile;

    static foundation::ErrorOr<LocationSettings> parse(foundation::Value const& section);
    // A track's list of fixes.
    static foundation::ErrorOr<std::vector<TrackFix>> parseTrack(foundation::Value const& track);
};

}
