// The entry of the media module (host/media_module.h): compiled into the module only.

#include "host/media_module.h"
#include "media/register_media_classes.h"
#include "runtime/media/register_media_service_classes.h"

extern "C" __attribute__((visibility("default"))) void vexaRegisterMediaModuleClasses()
{
    media::registerMediaClasses();
    runtime::media::registerMediaServiceClasses();
}
