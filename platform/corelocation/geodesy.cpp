/*
 * Forwards distance and azimuth requests to class methods of the module's CLGeodesic class, which
 * are looked up by name. When a lookup finds nothing, the function answers none instead of
 * calling.
 */
#include "platform/corelocation/geodesy.h"

#include "platform/objc/named_call.h"

namespace corelocation::geodesy {

namespace {

// Both calls name the same class. found() is checked before each call, so an absent module yields
// nullopt rather than a call.
constexpr objc::NamedClassCall<double(double, double, double, double)> kDistance {
    "CLGeodesic", "distanceFromLatitude:longitude:toLatitude:longitude:"
};
constexpr objc::NamedClassCall<double(double, double, double, double)> kAzimuth {
    "CLGeodesic", "azimuthFromLatitude:longitude:toLatitude:longitude:"
};

}

std::optional<double> distance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    if (!kDistance.found())
        return std::nullopt;
    return kDistance(latitude1, longitude1, latitude2, longitude2);
}

std::optional<double> azimuth(double latitude1, double longitude1, double latitude2, double longitude2)
{
    if (!kAzimuth.found())
        return std::nullopt;
    return kAzimuth(latitude1, longitude1, latitude2, longitude2);
}

// Lists the two lookups so a test can check them.
std::vector<objc::NamedCall> calls() { return { kDistance.call(), kAzimuth.call() }; }

}
