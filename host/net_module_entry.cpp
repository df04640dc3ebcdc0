// The entry of the network module (host/class_modules.h): compiled into the module only.

#include "bridge/xhr/register_xhr_classes.h"
#include "host/class_modules.h"
#include "runtime/net/register_net_classes.h"

extern "C" __attribute__((visibility("default"))) void vexaRegisterNetModuleClasses()
{
    bridge::registerXhrClasses();
    runtime::net::registerNetClasses();
}
