#pragma once

// The geodesy module's one class: geodesics on the WGS84 ellipsoid through GeographicLib. Other
// code reaches it through platform/corelocation/geodesy.h, never by linking it.
//
// Threading: any thread.

#include "platform/objc/object.h"

namespace corelocation {

class CLGeodesic : public NSObject {
    OBJC_CLASS(CLGeodesic, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CLGeodesic>&);

    static double distance(double latitude1, double longitude1, double latitude2, double longitude2);
    // 0 to below 360.
    static double azimuth(double latitude1, double longitude1, double latitude2, double longitude2);
};

void registerGeodesicClasses();

}
