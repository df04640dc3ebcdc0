#pragma once

namespace corelocation {

// Registers the location framework's stand-ins and adds their reset. The geodesy class is the
// geodesy module's (cl_geodesic.h) and registers apart.
void registerCoreLocationClasses();
void resetCoreLocationState();

}
