#pragma once

// The simulated device's location: the services switch, reduced accuracy, the track the phone
// moves along, the placemarks the geocoder knows and the failures it meets (location_settings.h).
// The track's clock starts at the first request for positions of the process, on the main
// loop's clock; every location manager that updates plays the same track from where it stands.
//
// Test face: set() stands for the device's state (the host sets it from the "device" entry);
// reset() for a fresh process: services on, full accuracy, no track, no placemarks.
// Threading: main thread only.

#include "platform/corelocation/cl_location.h"
#include "platform/corelocation/location_settings.h"

#include <optional>
#include <vector>

namespace corelocation {

class DeviceLocation {
public:
    static DeviceLocation& shared();

    void set(LocationSettings settings);
    LocationSettings const& settings() const { return m_settings; }
    void setServicesEnabled(bool enabled) { m_settings.services = enabled; }
    void setReducedAccuracy(bool reduced) { m_settings.reducedAccuracy = reduced; }

    // Seconds on the track's clock; the first call starts it.
    double startTrackClock();
    // Where the clock stands, or none before it started.
    std::optional<double> trackTime() const;
    // The main loop's time of the track time `t`.
    double loopTimeOf(double t) const;

    // The fix at `index` as the phone reports it: speed and course not given are derived from
    // the fix before (the one after, for the first), -1 when there is none or the geodesy
    // module is missing. Its timestamp is now.
    Ref<CLLocation> fixAt(std::size_t index);

    static void reset();

private:
    LocationSettings m_settings;
    std::optional<double> m_trackStart;
};

}
