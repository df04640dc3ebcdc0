/*
 * Registers the platform's motion classes first, then the accelerometer and proximity plugin
 * classes, so all of them can be found by name.
 */
#include "bridge/sensors/register_sensor_classes.h"

#include "bridge/sensors/tg_accelerometer.h"
#include "bridge/sensors/tg_proximity.h"
#include "platform/motion/register_motion_classes.h"
#include "platform/objc/registry.h"

namespace bridge {

void registerSensorClasses()
{
    motion::registerMotionClasses();
    objc::registerClass<TGAccelerometer>();
    objc::registerClass<TGProximity>();
}

}
