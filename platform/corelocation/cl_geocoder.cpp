/*
 * Answers reverse-geocoding requests from the simulated device's placemark table and counts each
 * request for tests. Each request posts its work to the main loop. There, the nearest entry within
 * its own radius becomes a placemark and is handed to the completion as a one-element array;
 * otherwise the completion gets a no-result error. The count lives in a function-local static that
 * resetGeocoders sets back to zero.
 */
#include "platform/corelocation/cl_geocoder.h"

#include "platform/corelocation/cl_location.h"
#include "platform/corelocation/cl_location_manager.h"
#include "platform/corelocation/cl_placemark.h"
#include "platform/corelocation/device_location.h"
#include "platform/corelocation/geodesy.h"
#include "platform/dispatch/main_loop.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"

#include <limits>

OBJC_DEFINE_CLASS(corelocation::CLGeocoder)

namespace corelocation {

namespace {

int& geocodes()
{
    static int count = 0;
    return count;
}

// Inserts a space only when both sides are non-empty: ("a", "b") gives "a b", while ("a", "")
// gives "a".
std::string joined(std::string const& first, std::string const& second)
{
    if (first.empty() || second.empty())
        return first + second;
    return first + " " + second;
}

Ref<CLPlacemark> placemarkOf(PlacemarkEntry const& entry)
{
    // The name is the point of interest's own, or the street and number joined when the entry has
    // none.
    return CLPlacemark::create(CLPlacemark::Fields {
        .name = entry.poiName.empty() ? joined(entry.street, entry.streetNum) : entry.poiName,
        .country = entry.country,
        .administrativeArea = entry.province,
        .locality = entry.city,
        .subLocality = entry.district,
        .thoroughfare = entry.street,
        .subThoroughfare = entry.streetNum,
        .postalCode = entry.postalCode,
    });
}

Ref<CLPlacemark> nearest(CLLocation const& location)
{
    PlacemarkEntry const* best = nullptr;
    double bestMetres = std::numeric_limits<double>::infinity();
    for (auto const& entry : DeviceLocation::shared().settings().placemarks) {
        auto metres = geodesy::distance(location.latitude(), location.longitude(), entry.latitude, entry.longitude);
        // An entry counts only when its distance is known and within that entry's radius; on a tie
        // the earlier entry stays, since only a strictly smaller distance replaces the best.
        if (metres && *metres <= entry.radius && *metres < bestMetres) {
            best = &entry;
            bestMetres = *metres;
        }
    }
    return best ? placemarkOf(*best) : nullptr;
}

}

void CLGeocoder::defineMethods(objc::ClassBuilder<CLGeocoder>& b)
{
    b.method("reverseGeocodeLocation:completionHandler:", &CLGeocoder::reverseGeocodeLocation);
}

Ref<CLGeocoder> CLGeocoder::create() { return objc::make<CLGeocoder>(); }

void CLGeocoder::reverseGeocodeLocation(Ref<CLLocation> location, Completion completion)
{
    // Counted when asked, before the posted work runs, so the count includes requests whose
    // completion has not run yet.
    ++geocodes();
    dispatch::MainLoop::main().post([location = std::move(location), completion = std::move(completion)] {
        // The lookup runs even without a completion, and a null location ends in the no-result
        // error.
        auto found = location ? nearest(*location) : nullptr;
        if (!completion)
            return;
        if (found) {
            completion(foundation::NSArray::arrayWithObject(found.get()), nullptr);
            return;
        }
        completion(nullptr, foundation::NSError::create({ kCLErrorDomain, kCLErrorGeocodeFoundNoResult,
                                "The operation couldn't be completed. (kCLErrorDomain error 8.)" }));
    });
}

int CLGeocoder::reverseGeocodeCount() { return geocodes(); }
void CLGeocoder::resetGeocoders() { geocodes() = 0; }

}
