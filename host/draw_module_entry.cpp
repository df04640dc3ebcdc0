// The entry of the drawing module (host/class_modules.h): compiled into the module only.

#include "host/class_modules.h"
#include "platform/progressview/progress_ring_drawing.h"
#include "runtime/drawing/runtime_drawing.h"

extern "C" __attribute__((visibility("default"))) void vexaRegisterDrawModuleClasses()
{
    runtime::registerDrawingClasses();
    progressview::registerDrawingClasses();
}
