/*
 * Registers the two accelerometer classes and calls accelerometerDelegateProtocol, which makes and
 * registers the protocol on first call. The shared accelerometer's reset goes through a lambda
 * because it is a member function.
 */
#include "platform/motion/register_motion_classes.h"

#include "platform/foundation/stand_in_resets.h"
#include "platform/motion/ui_acceleration.h"
#include "platform/motion/ui_accelerometer.h"
#include "platform/motion/ui_device_proximity.h"
#include "platform/objc/registry.h"

namespace motion {

void registerMotionClasses()
{
    objc::registerClass<UIAcceleration>();
    objc::registerClass<UIAccelerometer>();
    accelerometerDelegateProtocol();
    foundation::addStandInReset([] { UIAccelerometer::sharedAccelerometer()->reset(); });
    foundation::addStandInReset(&UIDeviceProximity::reset);
}

}
