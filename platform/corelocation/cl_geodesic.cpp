/*
 * Exposes GeographicLib's WGS84 inverse geodesic as two class methods registered by name: the
 * distance in metres between two points, and the initial bearing from the first point toward the
 * second.
 */
#include "platform/corelocation/cl_geodesic.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>

OBJC_DEFINE_CLASS(corelocation::CLGeodesic)

namespace corelocation {

void CLGeodesic::defineMethods(objc::ClassBuilder<CLGeodesic>& b)
{
    b.classMethod("distanceFromLatitude:longitude:toLatitude:longitude:", &CLGeodesic::distance);
    b.classMethod("azimuthFromLatitude:longitude:toLatitude:longitude:", &CLGeodesic::azimuth);
}

double CLGeodesic::distance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    double metres = 0;
    // Only the distance output is asked for; two identical points give 0.
    GeographicLib::Geodesic::WGS84().Inverse(latitude1, longitude1, latitude2, longitude2, metres);
    return metres;
}

double CLGeodesic::azimuth(double latitude1, double longitude1, double latitude2, double longitude2)
{
    double first = 0;
    double second = 0;
    GeographicLib::Geodesic::WGS84().Inverse(latitude1, longitude1, latitude2, longitude2, first, second);
    // The forward azimuth comes in degrees from -180 to 180; adding 360 and taking the remainder
    // maps -90 to 270 and leaves 90 as 90.
    double const degrees = std::fmod(first + 360.0, 360.0);
    return degrees >= 360.0 ? 0.0 : degrees;
}

void registerGeodesicClasses() { objc::registerClass<CLGeodesic>(); }

}
