#include "platform/motion/register_motion_classes.h"

#include "platform/motion/ui_acceleration.h"
#include "platform/motion/ui_accelerometer.h"
#include "platform/objc/registry.h"

namespace motion {

void registerMotionClasses()
{
    objc::registerClass<UIAcceleration>();
    objc::registerClass<UIAccelerometer>();
    accelerometerDelegateProtocol();
}

}
