/*
 * Registers the camera plugin, its option record, the image picker, the black host screen, and the
 * progress indicator and HUD views that movie saving shows, so each class can be created by name.
 */
#include "media/capture/camera/register_camera_classes.h"

#include "media/capture/camera/tg_camera.h"
#include "media/capture/camera/tg_camera_option.h"
#include "media/capture/camera/tg_empty_black_view_controller.h"
#include "media/capture/camera/tg_image_picker_controller.h"
#include "platform/objc/registry.h"
#include "platform/progressview/progress_hud.h"
#include "platform/progressview/progress_indicator_view.h"

namespace media {

void registerCameraClasses()
{
    objc::registerClass<TGCameraOption>();
    objc::registerClass<TGImagePickerController>();
    objc::registerClass<TGEmptyBlackViewController>();
    objc::registerClass<progressview::ProgressIndicatorView>();
    objc::registerClass<progressview::ProgressHUD>();
    objc::registerClass<TGCamera>();
}

}
