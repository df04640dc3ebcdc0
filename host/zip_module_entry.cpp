// The entry of the zip module (host/class_modules.h): compiled into the module only.

#include "bridge/zip/register_zip_classes.h"
#include "host/class_modules.h"

extern "C" __attribute__((visibility("default"))) void vexaRegisterZipModuleClasses()
{
    bridge::registerZipClasses();
}
