#include "bridge/register_bridge_classes.h"

#include "bridge/navigator/register_navigator_classes.h"
#include "bridge/sensors/register_sensor_classes.h"

namespace bridge {

void registerBridgeClasses()
{
    registerNavigatorClasses();
    registerSensorClasses();
}

}
