#pragma once

namespace motion {

// Makes the accelerometer classes and their delegate protocol known by name; adds the sensors'
// resets to the stand-ins' (platform/foundation/stand_in_resets.h).
void registerMotionClasses();

}
