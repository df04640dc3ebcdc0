#pragma once

// The device's proximity monitoring (on the platform, UIDevice's proximityMonitoringEnabled
// and proximityState). Switching monitoring on only takes on a device with the sensor;
// elsewhere isProximityMonitoringEnabled() stays false, which is how callers learn that the
// device cannot. While monitoring, each change of state posts
// UIDeviceProximityStateDidChangeNotification on the default notification centre (no object).
// The state is one per process.
//
// Test face: whether the device has the sensor (it has by default), simulated changes of
// state, and reset() to the defaults.
// Threading: main thread only.

namespace motion {

inline constexpr char UIDeviceProximityStateDidChangeNotification[] = "UIDeviceProximityStateDidChangeNotification";

class UIDeviceProximity {
public:
    UIDeviceProximity() = delete;

    static bool isProximityMonitoringEnabled();
    static void setProximityMonitoringEnabled(bool enabled);
    // True while something is near the screen; false whenever monitoring is off.
    static bool proximityState();

    // Test face.
    static void setHasProximitySensor(bool hasSensor);
    // What the sensor sees; reported only while monitoring.
    static void simulateProximityState(bool near);
    static void reset();
};

}
