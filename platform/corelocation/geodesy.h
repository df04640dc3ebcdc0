#pragma once

// The front of the geodesy module (vexa-geo.so: GeographicLib, cmake/LoadableModules.cmake) for
// code outside it: distances and azimuths on the WGS84 ellipsoid. The first call loads the
// module; without it every call answers none.
//
// Threading: any thread.

#include <optional>
#include <vector>

namespace objc {
struct NamedCall;
}

namespace corelocation::geodesy {

// Metres along the geodesic between two points (degrees).
std::optional<double> distance(double latitude1, double longitude1, double latitude2, double longitude2);
// The geodesic's direction at the first point, degrees clockwise from north, 0 to below 360.
std::optional<double> azimuth(double latitude1, double longitude1, double latitude2, double longitude2);

// Every call above, for the test that checks them against the module's class.
std::vector<objc::NamedCall> calls();

}
