#pragma once

namespace motion {

// Makes the accelerometer classes and their delegate protocol known by name.
void registerMotionClasses();

}
