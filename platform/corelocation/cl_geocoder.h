#pragma once

// Reverse geocoding over the simulated device's placemark table (device_location.h): the
// nearest entry whose radius reaches the location (geodesic distance, the geodesy module's),
// else the no-result error (kCLErrorGeocodeFoundNoResult). The completion runs on a later turn
// of the main loop, once; the geocoder need not be kept.
//
// Test face: reverseGeocodeCount.
// Threading: main thread only.

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/object.h"

#include <functional>

namespace corelocation {

class CLLocation;

class CLGeocoder : public NSObject {
    OBJC_CLASS(CLGeocoder, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CLGeocoder>&);
    static Ref<CLGeocoder> create();

    CLGeocoder() = default;

    // Placemarks (CLPlacemark) or an error, never both.
    using Completion = std::function<void(Ref<foundation::NSArray>, Ref<foundation::NSError>)>;
    void reverseGeocodeLocation(Ref<CLLocation> location, Completion completion);

    static int reverseGeocodeCount();
    static void resetGeocoders();
};

}
