/*
 * Registers the editor package's classes, then the crop step's views and toolbar, then the
 * crop-mode controller ahead of the two screens that derive from it.
 */
#include "media/capture/crop/register_crop_classes.h"

#include "media/capture/crop/qn_crop_clip_toolbar.h"
#include "media/capture/crop/qn_crop_clipping_view.h"
#include "media/capture/crop/qn_crop_editing_view.h"
#include "media/capture/crop/qn_crop_mode_edit_controller.h"
#include "media/capture/crop/qn_photo_editing_controller.h"
#include "media/capture/crop/qn_photo_size_edit_controller.h"
#include "media/capture/crop/qn_scale_size_model.h"
#include "platform/objc/registry.h"
#include "platform/photoeditor/pe_texts.h"
#include "platform/photoeditor/register_photoeditor_classes.h"
#include "runtime/localization/qn_localizable.h"

namespace media {

void registerCropClasses()
{
    photoeditor::registerPhotoEditorClasses();
    // Every text key the editor package asks for is answered with the runtime's user-facing
    // localized string for that key.
    photoeditor::PESetTextLookup([](std::string_view key) { return QNLocalizable::userLocalizedStringForKey(key); });
    objc::registerClass<QNScaleSizeModel>();
    objc::registerClass<QNCropClippingView>();
    objc::registerClass<QNCropEditingView>();
    objc::registerClass<QNCropClipToolbar>();
    // Comes before the size and full editor screens, which are both built on it.
    objc::registerClass<QNCropModeEditController>();
    objc::registerClass<QNPhotoSizeEditController>();
    objc::registerClass<QNPhotoEditingController>();
}

}
