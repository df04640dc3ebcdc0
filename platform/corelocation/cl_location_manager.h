#pragma once

// The platform's location manager over the simulated device (device_location.h) and its
// "location" permission (platform/device/device_permissions.h: authorized stands for always).
//
// Its delegate (held weakly) hears, by dynamic send and on the main loop, each only when it
// answers the selector:
//   "locationManager:didUpdateLocations:" (Ref<CLLocationManager>, Ref<NSArray> of CLLocation)
//   "locationManager:didFailWithError:" (Ref<CLLocationManager>, Ref<NSError>, domain kCLErrorDomain)
//   "locationManagerDidChangeAuthorization:" (Ref<CLLocationManager>) from iOS 14 on, else
//   "locationManager:didChangeAuthorizationStatus:" (Ref<CLLocationManager>, int)
// A manager's first delegate hears the current status once; every manager hears each change.
//
// Updating waits while the status is not determined, then plays the track: the fix where the
// device stands at once, then each later fix at its
// time; a fix with a negative horizontal accuracy is never delivered, and one within the
// distance filter of the last delivered is held back. Failures come from the track's "failAt",
// from the test face, and from starting while services are off or permission was refused.
//
// Test face: setAuthorizationStatus, failUpdates, the request records; reset for a fresh process.
// Threading: main thread only.

#include "platform/foundation/ns_integer.h"
#include "platform/objc/object.h"

#include <string>
#include <vector>

namespace corelocation {

class CLLocation;

enum CLAuthorizationStatus : int {
    kCLAuthorizationStatusNotDetermined = 0,
    kCLAuthorizationStatusRestricted = 1,
    kCLAuthorizationStatusDenied = 2,
    kCLAuthorizationStatusAuthorizedAlways = 3,
    kCLAuthorizationStatusAuthorizedWhenInUse = 4,
};

enum CLAccuracyAuthorization : int {
    CLAccuracyAuthorizationFullAccuracy = 0,
    CLAccuracyAuthorizationReducedAccuracy = 1,
};

inline constexpr char kCLErrorDomain[] = "kCLErrorDomain";
enum CLError : int {
    kCLErrorLocationUnknown = 0,
    kCLErrorDenied = 1,
    kCLErrorNetwork = 2,
    kCLErrorGeocodeFoundNoResult = 8,
};

class CLLocationManager : public NSObject {
    OBJC_CLASS(CLLocationManager, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<CLLocationManager>&);

    CLLocationManager() = default;
    ~CLLocationManager() override;
    static Ref<CLLocationManager> create();

    static bool locationServicesEnabled();
    static int authorizationStatusOfDevice();
    // The instance forms of iOS 14.
    int authorizationStatus() const { return authorizationStatusOfDevice(); }
    int accuracyAuthorization() const;

    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject>);

    // Each asks the user while the status is not determined, and answers through the delegates.
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    bool pausesLocationUpdatesAutomatically() const { return m_pausesAutomatically; }
    void setPausesLocationUpdatesAutomatically(bool pauses) { m_pausesAutomatically = pauses; }
    bool allowsBackgroundLocationUpdates() const { return m_allowsBackground; }
    // Raises unless the app declares the "location" background mode (UIBackgroundModes).
    void setAllowsBackgroundLocationUpdates(bool allows);

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }

    // Tells the delegate the device's status unless it heard that one last.
    void tellStatusIfChanged();
    // The device's status changed: the delegate hears it, and updates waiting for it start.
    void authorizationChanged();

    // Test face.
    // The device's status changes (the user in the settings): every manager hears it.
    static void setAuthorizationStatus(int status);
    // Every updating manager fails now with the CLError code.
    static void failUpdates(long code);
    // The requests made, "whenInUse" or "always", in order (while tests keep records: platform/foundation/test_records.h).
    static std::vector<std::string> authorizationRequests();
    static int updatingManagerCount();
    static void resetLocationManagers();

private:
    void requestAuthorization(std::string kind);
    void tellFailure(long code);
    void deliver(Ref<CLLocation>);
    void scheduleNext();
    void runEvent(unsigned run);

    Weak<NSObject> m_delegate;
    bool m_heardStatus { false };
    int m_toldStatus { -1 };
    double m_desiredAccuracy { kCLLocationAccuracyBestDefault };
    double m_distanceFilter { -1 };
    bool m_pausesAutomatically { true };
    bool m_allowsBackground { false };
    bool m_updating { false };
    // Updating was asked for while the status was not determined.
    bool m_awaitingAuthorization { false };
    // Counts starts and stops, so that queued playback of an earlier start does nothing.
    unsigned m_run { 0 };
    // The track's fixes and failures in time order, as they stood at the start.
    struct Event {
        double t { 0 };
        // A fix's index, or -1 for a failure.
        long fix { -1 };
        long failure { 0 };
    };
    std::vector<Event> m_events;
    std::size_t m_nextEvent { 0 };
    Ref<CLLocation> m_lastDelivered;

    static constexpr double kCLLocationAccuracyBestDefault = -1;
};

}
