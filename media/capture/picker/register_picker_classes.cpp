/*
 * Registers the image picker with the Objective-C runtime layer in one call. registerPickerClasses
 * first defines the QNPKImagePickerControllerDelegate protocol, then installs the categories on
 * views, images and strings. It then registers the picker's models, configuration, image manager,
 * cells, views and controllers, adds the reset functions of the image manager and the
 * configuration, and ends with the photo library's classes. The protocol helper checks for a
 * protocol of that name first, so a second call keeps the existing protocol; the class
 * registrations run unconditionally on each call.
 */
#include "media/capture/picker/register_picker_classes.h"

#include "media/capture/picker/ios14_gallery_adapter.h"
#include "media/capture/picker/qnpk_album_cell.h"
#include "media/capture/common/qnpk_album_model.h"
#include "media/capture/picker/qnpk_album_picker_controller.h"
#include "media/capture/picker/qnpk_animated_gif.h"
#include "media/capture/picker/qnpk_asset_cell.h"
#include "media/capture/common/qnpk_asset_model.h"
#include "media/capture/picker/qnpk_asset_preview_cell.h"
#include "media/capture/picker/qnpk_collection_view.h"
#include "media/capture/picker/qnpk_common_tools.h"
#include "media/capture/common/qnpk_image_manager.h"
#include "media/capture/picker/qnpk_image_category.h"
#include "media/capture/common/qnpk_image_picker_config.h"
#include "media/capture/picker/qnpk_image_picker_controller.h"
#include "media/capture/picker/qnpk_photo_preview_controller.h"
#include "media/capture/picker/qnpk_photo_preview_view.h"
#include "media/capture/picker/qnpk_photo_picker_controller.h"
#include "media/capture/picker/qnpk_progress_view.h"
#include "media/capture/picker/qnpk_string_category.h"
#include "media/capture/picker/qnpk_video_player_controller.h"
#include "media/capture/picker/qnpk_video_preview_cell.h"
#include "media/capture/picker/qnpk_view_geometry.h"
#include "media/capture/picker/qzpk_photo_title_view.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/objc/protocol.h"
#include "platform/objc/registry.h"
#include "platform/photos/register_photos_classes.h"

namespace media {

namespace {

// The picker's delegate methods, typed, so that a script delegate hears their arguments.
void registerPickerDelegateProtocol()
{
    // The lookup by name makes this step idempotent: if a protocol of that name already exists,
    // from an earlier call or from elsewhere, nothing is registered and the existing one stays.
    if (objc::protocolNamed("QNPKImagePickerControllerDelegate"))
        return;
    // The strings are Objective-C type encodings: "v@:@" is a void method taking self, _cmd and
    // one object, and "v@:@@@B" one taking three objects and a BOOL; the infos: variant adds a
    // fourth object after the BOOL.
    objc::registerProtocol(objc::Protocol::create("QNPKImagePickerControllerDelegate",
            {
                { objc::Sel("pk_imagePickerControllerDidCancel:"), "v@:@", false, true },
                { objc::Sel("pk_imagePickerControllerPickOverMaxCount:"), "v@:@", false, true },
                { objc::Sel("imagePickerController:didFinishPickingPhotos:sourceAssets:isSelectOriginalPhoto:"), "v@:@@@B", false, true },
                { objc::Sel("imagePickerController:didFinishPickingPhotos:sourceAssets:isSelectOriginalPhoto:infos:"), "v@:@@@B@", false,
                    true },
                { objc::Sel("imagePickerController:didFinishPickingVideo:sourceAssets:isSelectOriginalPhoto:"), "v@:@@@B", false, true },
            }));
}

}

void registerPickerClasses()
{
    registerPickerDelegateProtocol();
    installQNPKViewGeometryCategory();
    installQNPKImageCategory();
    installQNPKStringCategory();
    objc::registerClass<QNPKCommonTools>();
    installQNPKAnimatedGIFCategory();
    objc::registerClass<QNPKAssetModel>();
    objc::registerClass<QNPKAlbumModel>();
    objc::registerClass<QNPKImagePickerConfig>();
    objc::registerClass<QNPKImageManager>();
    objc::registerClass<iOS14GalleryAdapter>();
    objc::registerClass<QNPKProgressView>();
    objc::registerClass<QNPKAssetCell>();
    objc::registerClass<QNPKPhotoPreviewView>();
    objc::registerClass<QNPKPhotoPreviewController>();
    objc::registerClass<QNPKAssetPreviewCell>();
    objc::registerClass<QNPKPhotoPreviewCell>();
    objc::registerClass<QNPKGifPreviewCell>();
    objc::registerClass<QNPKVideoPreviewCell>();
    objc::registerClass<QNPKVideoPlayerController>();
    objc::registerClass<QNPKAlbumCell>();
    objc::registerClass<QNPKAlbumPickerController>();
    objc::registerClass<QNPKImagePickerController>();
    objc::registerClass<QNPKCollectionView>();
    objc::registerClass<QNPKAddCollectionViewCell>();
    objc::registerClass<QZPKPhotoTitleView>();
    objc::registerClass<QNPKPhotoPickerController>();
    // The reset functions join foundation's reset list after their classes are registered.
    foundation::addStandInReset(&QNPKImageManager::reset);
    foundation::addStandInReset(&QNPKImagePickerConfig::reset);
    photos::registerPhotosClasses();
}

}
