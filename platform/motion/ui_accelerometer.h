#pragma once

// The device's accelerometer, one per process (sharedAccelerometer). While it has a delegate
// it reports each reading by dynamic send of "accelerometer:didAccelerate:"
// (Ref<UIAccelerometer>, Ref<UIAcceleration>), about every updateInterval seconds on the
// device. The delegate is held weakly, as on the platform; conforming classes declare
// accelerometerDelegateProtocol().
//
// Test face: simulateAcceleration stands for the sensor taking a reading now; reset() puts
// the shared accelerometer back as the process found it.
// Threading: main thread only.

#include "platform/objc/object.h"
#include "platform/objc/protocol.h"

namespace motion {

class UIAcceleration;

// "UIAccelerometerDelegate": one optional method, "accelerometer:didAccelerate:".
objc::Protocol* accelerometerDelegateProtocol();

class UIAccelerometer : public NSObject {
    OBJC_CLASS(UIAccelerometer, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<UIAccelerometer>&);
    static Ref<UIAccelerometer> sharedAccelerometer();

    UIAccelerometer() = default;

    double updateInterval() const { return m_updateInterval; }
    void setUpdateInterval(double seconds) { m_updateInterval = seconds; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(Ref<NSObject> delegate) { m_delegate = delegate; }

    // Test face. The reading goes to the delegate when there is one that answers the method.
    void simulateAcceleration(double x, double y, double z);
    void reset();

private:
    double m_updateInterval { 0 };
    Weak<NSObject> m_delegate;
    // Seconds since the first simulated reading, as the device's clock would run.
    double m_clock { 0 };
};

}
