/*
 * Registers the photo editor's five classes with the objc registry, from the edit record through
 * the views to the controller that uses them.
 */
#include "platform/photoeditor/register_photoeditor_classes.h"

#include "platform/objc/registry.h"
#include "platform/photoeditor/pe_clip_toolbar.h"
#include "platform/photoeditor/pe_clipping_view.h"
#include "platform/photoeditor/pe_edit_record.h"
#include "platform/photoeditor/pe_editing_view.h"
#include "platform/photoeditor/pe_photo_edit_controller.h"

namespace photoeditor {

void registerPhotoEditorClasses()
{
    objc::registerClass<PEEditRecord>();
    objc::registerClass<PEClippingView>();
    objc::registerClass<PEClipToolbar>();
    objc::registerClass<PEEditingView>();
    objc::registerClass<PEPhotoEditController>();
}

}
