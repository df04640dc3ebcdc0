/*
 * Gives the location tests their shared setup. CoreLocationFixture builds on a fresh-process
 * fixture and registers the location and geodesy classes. Its track() hands the shared
 * DeviceLocation a list of fixes and failures to play back. RecordingLocationDelegate binds four
 * delegate selectors to members that append each report to a public vector, so tests can read
 * fixes, error codes and authorization statuses in the order they arrived. fixAt builds one
 * TrackFix with a default horizontal accuracy of 10.
 */
#pragma once

// The location framework with its geodesy class, a fresh device, and a delegate that records
// what a manager tells it.

#include "platform/corelocation/cl_geodesic.h"
#include "platform/corelocation/cl_location.h"
#include "platform/corelocation/cl_location_manager.h"
#include "platform/corelocation/device_location.h"
#include "platform/corelocation/register_corelocation_classes.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/class_builder.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace cltest {

class RecordingLocationDelegate : public NSObject {
    OBJC_CLASS(RecordingLocationDelegate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<RecordingLocationDelegate>& b)
    {
        // The modern and the legacy authorization selectors write to separate vectors, so a test
        // can tell which form a manager used.
        b.method("locationManager:didUpdateLocations:", &RecordingLocationDelegate::didUpdate);
        b.method("locationManager:didFailWithError:", &RecordingLocationDelegate::didFail);
        b.method("locationManagerDidChangeAuthorization:", &RecordingLocationDelegate::didChange);
        b.method("locationManager:didChangeAuthorizationStatus:", &RecordingLocationDelegate::didChangeStatus);
    }
    void didUpdate(Ref<corelocation::CLLocationManager>, Ref<foundation::NSArray> locations)
    {
        // Each item of the array is cast to CLLocation and kept in delivery order.
        for (auto const& item : locations->items())
            fixes.push_back(objc::ref_cast<corelocation::CLLocation>(item));
    }
    void didFail(Ref<corelocation::CLLocationManager>, Ref<foundation::NSError> error) { failures.push_back(error->code()); }
    // The modern callback carries only the manager, so the status recorded is whatever the manager
    // reports when the call arrives.
    void didChange(Ref<corelocation::CLLocationManager> manager) { modern.push_back(manager->authorizationStatus()); }
    void didChangeStatus(Ref<corelocation::CLLocationManager>, int status) { legacy.push_back(status); }

    std::vector<Ref<corelocation::CLLocation>> fixes;
    std::vector<long long> failures;
    std::vector<int> modern;
    std::vector<int> legacy;
};

// Accuracy defaults to 10. A negative value can be passed to build a fix that has no valid
// accuracy.
inline corelocation::TrackFix fixAt(double t, double latitude, double longitude, double accuracy = 10)
{
    return corelocation::TrackFix { .t = t, .latitude = latitude, .longitude = longitude, .horizontalAccuracy = accuracy };
}

class CoreLocationFixture : public testsupport::FreshProcessFixture {
protected:
    CoreLocationFixture()
    {
        corelocation::registerCoreLocationClasses();
        corelocation::registerGeodesicClasses();
    }

    // Starts from a default LocationSettings and fills only track and failAt. Any services flag or
    // placemarks from an earlier set() are therefore not carried over.
    void track(std::vector<corelocation::TrackFix> fixes, std::vector<corelocation::TrackFailure> failures = {})
    {
        corelocation::LocationSettings settings;
        settings.track = std::move(fixes);
        settings.failAt = std::move(failures);
        corelocation::DeviceLocation::shared().set(std::move(settings));
    }
};

}
