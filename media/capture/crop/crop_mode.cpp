/*
 * Crop-mode tests: an option is in crop mode when it exists and both crop sides are at least 1.
 * The manager form asks this of the picker manager's current option, and cropError builds the
 * step's fixed error.
 */
#include "media/capture/crop/crop_mode.h"

#include "media/capture/common/qnpk_image_manager.h"

namespace media {

bool isCropModeOption(TGBaseOption const* option)
{
    return option && option->cropWidth() >= 1 && option->cropHeight() >= 1;
}

bool managerIsInCropMode()
{
    auto option = QNPKImageManager::manager()->option();
    return isCropModeOption(option.get());
}

Ref<foundation::NSError> cropError()
{
    return foundation::NSError::create({ "kavo.crop.error", -1, "" });
}

}
