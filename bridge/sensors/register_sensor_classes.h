#pragma once

namespace bridge {

// Makes the accelerometer and proximity plugins known by name, with the sensor classes.
void registerSensorClasses();

}
