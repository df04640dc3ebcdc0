/*
 * Keeps the proximity state in one static struct: whether a sensor exists, whether monitoring is
 * on, and what the sensor sees. Monitoring can be on only with a sensor, and the reported state is
 * masked by monitoring. A notification is posted only for a real change while monitoring.
 */
#include "platform/motion/ui_device_proximity.h"

#include "platform/foundation/notification_center.h"

namespace motion {

namespace {

struct ProximityDevice {
    bool hasSensor { true };
    bool monitoring { false };
    bool near { false };
};

ProximityDevice& device()
{
    static ProximityDevice state;
    return state;
}

}

bool UIDeviceProximity::isProximityMonitoringEnabled()
{
    return device().monitoring;
}

void UIDeviceProximity::setProximityMonitoringEnabled(bool enabled)
{
    device().monitoring = enabled && device().hasSensor;
}

bool UIDeviceProximity::proximityState()
{
    return device().monitoring && device().near;
}

void UIDeviceProximity::setHasProximitySensor(bool hasSensor)
{
    device().hasSensor = hasSensor;
    if (!hasSensor)
        device().monitoring = false;
}

void UIDeviceProximity::simulateProximityState(bool near)
{
    // Setting the same value again posts nothing. A change while monitoring is off is still
    // recorded, and shows in proximityState once monitoring is switched on, without a
    // notification.
    bool const changed = device().near != near;
    device().near = near;
    if (changed && device().monitoring)
        foundation::NSNotificationCenter::defaultCenter().post(UIDeviceProximityStateDidChangeNotification);
}

void UIDeviceProximity::reset()
{
    device() = ProximityDevice {};
}

}
