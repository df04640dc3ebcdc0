// The entry of the geodesy module (host/class_modules.h): compiled into the module only.

#include "host/class_modules.h"
#include "platform/corelocation/cl_geodesic.h"

extern "C" __attribute__((visibility("default"))) void vexaRegisterGeoModuleClasses()
{
    corelocation::registerGeodesicClasses();
}
