#pragma once

// Whether the crop step is on: the controller's hooks ask of their own option, the editor's
// views of the picker manager's (whoever opens the crop screen sets both alike).

#include "media/capture/common/tg_base_option.h"
#include "platform/foundation/ns_error.h"

namespace media {

bool isCropModeOption(TGBaseOption const*);
bool managerIsInCropMode();
// Domain "kavo.crop.error", code -1, no user information.
Ref<foundation::NSError> cropError();

}
