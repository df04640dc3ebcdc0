#include "media/capture/picker/register_picker_classes.h"

#include "media/capture/picker/qnpk_view_geometry.h"

namespace media {

void registerPickerClasses() { installQNPKViewGeometryCategory(); }

}
