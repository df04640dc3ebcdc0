/*
 * Registers the picker's size-only and full editor screens with the runtime; only the full editor
 * exposes a property, its asset model, through its accessor pair.
 */
#include "media/capture/crop/qn_photo_editing_controller.h"
#include "media/capture/crop/qn_photo_size_edit_controller.h"

#include "platform/objc/class_builder.h"

namespace media {

OBJC_DEFINE_CLASS(QNPhotoSizeEditController)
OBJC_DEFINE_CLASS(QNPhotoEditingController)

void QNPhotoEditingController::defineMethods(objc::ClassBuilder<QNPhotoEditingController>& b)
{
    b.property("assetModel", &QNPhotoEditingController::assetModel, &QNPhotoEditingController::setAssetModel);
}

}
