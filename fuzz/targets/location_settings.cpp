// The simulated device's location section and its track: an error naming what failed, or
// positions on the globe with finite numbers, the track in time order.
#include "fuzz/fuzz_target.h"
#include "platform/corelocation/location_settings.h"
#include "platform/foundation/json.h"

#include <cmath>

namespace {

// A fix must have finite time, altitude and accuracies, and a finite speed and course only when
// those are present; times may repeat but never go back, so t 0 then 2 passes and t 2 then 1
// fails.
void checkFixes(std::vector<corelocation::TrackFix> const& track)
{
    for (std::size_t i = 0; i < track.size(); ++i) {
        auto const& fix = track[i];
        VX_FUZZ_CHECK(std::isfinite(fix.t) && std::isfinite(fix.altitude));
        // std::abs of NaN is NaN and every comparison with NaN is false, so these bounds also
        // reject non-finite coordinates.
        VX_FUZZ_CHECK(std::abs(fix.latitude) <= 90 && std::abs(fix.longitude) <= 180);
        VX_FUZZ_CHECK(std::isfinite(fix.horizontalAccuracy) && std::isfinite(fix.verticalAccuracy));
        VX_FUZZ_CHECK(!fix.speed || std::isfinite(*fix.speed));
        VX_FUZZ_CHECK(!fix.course || std::isfinite(*fix.course));
        if (i > 0)
            VX_FUZZ_CHECK(track[i - 1].t <= fix.t);
    }
}

}

VX_FUZZ_TARGET(location_settings)
{
    auto section = foundation::parseJson(fuzz::textOf(input));
    if (!section)
        return;
    // A failed parse has to carry a message that says what went wrong.
    if (auto settings = corelocation::LocationSettings::parse(*section)) {
        checkFixes(settings->track);
        // Placemarks get the same globe bounds as fixes, and their radius must be finite.
        for (auto const& placemark : settings->placemarks) {
            VX_FUZZ_CHECK(std::abs(placemark.latitude) <= 90 && std::abs(placemark.longitude) <= 180);
            VX_FUZZ_CHECK(std::isfinite(placemark.radius));
        }
        for (auto const& failure : settings->failAt)
            VX_FUZZ_CHECK(std::isfinite(failure.t));
    } else {
        VX_FUZZ_CHECK(!settings.error().message.empty());
    }
    // parseTrack is tried on the same section whether or not parse succeeded, so a bare array such
    // as the second seed is checked here whenever parseTrack accepts it.
    if (auto track = corelocation::LocationSettings::parseTrack(*section))
        checkFixes(*track);
}

VX_FUZZ_SEEDS(location_settings)
{
    // The third seed gives the track as a string rather than an array of fixes.
    return {
        fuzz::bytesOf(R"({"services":true,"reducedAccuracy":false,"track":[{"t":0,"lat":31.23,"lon":121.47,"alt":5,"hacc":10,)"
                      R"("vacc":5,"speed":-1,"course":-1},{"t":2,"lat":31.24,"lon":121.48}],"placemarks":[{"lat":31.23,"lon":121.47,)"
                      R"("radius":500,"country":"China","city":"Shanghai","street":"x"}],"failAt":[{"t":5,"code":0}]})"),
        fuzz::bytesOf(R"([{"t":0,"lat":90,"lon":-180},{"t":1,"lat":-90.5,"lon":0}])"),
        fuzz::bytesOf(R"({"track":"track.json"})"),
    };
}
