/*
 * Registers the photo library's classes with the object registry, after the AVFoundation and HEIF
 * classes its requests rely on. It also gives the platform picker's library screen a source of
 * items. Finally it adds the resets of the asset store, the photo library object, the image
 * manager and the device permissions to those run for a fresh process.
 */
#include "platform/photos/register_photos_classes.h"

#include "platform/avfoundation/register_avfoundation_classes.h"
#include "platform/device/device_permissions.h"
#include "platform/foundation/stand_in_resets.h"
#include "platform/heif/register_heif_classes.h"
#include "platform/objc/registry.h"
#include "platform/photos/al_assets_library.h"
#include "platform/photos/ph_asset.h"
#include "platform/photos/ph_asset_change_request.h"
#include "platform/photos/ph_collection.h"
#include "platform/photos/ph_fetch_options.h"
#include "platform/photos/ph_fetch_result.h"
#include "platform/photos/ph_image_manager.h"
#include "platform/photos/ph_image_request_options.h"
#include "platform/photos/ph_photo_library.h"
#include "platform/photos/ph_video_request_options.h"
#include "platform/photos/photo_library_store.h"
#include "platform/uikit/ui_image_picker_library.h"

namespace photos {

void registerPhotosClasses()
{
    // Video requests answer its movies.
    avfoundation::registerAVFoundationClasses();
    // Its HEIC photos are read through the image layer, which finds the decoder by name.
    heif::registerHEIFClasses();
    objc::registerClass<PHAsset>();
    objc::registerClass<PHObjectPlaceholder>();
    objc::registerClass<PHAssetChangeRequest>();
    objc::registerClass<PHAssetResourceCreationOptions>();
    objc::registerClass<PHAssetCreationRequest>();
    objc::registerClass<PHPhotoLibrary>();
    objc::registerClass<PHChange>();
    objc::registerClass<PHCollection>();
    objc::registerClass<PHAssetCollection>();
    objc::registerClass<PHCollectionList>();
    objc::registerClass<PHFetchOptions>();
    objc::registerClass<PHFetchResult>();
    objc::registerClass<PHImageRequestOptions>();
    objc::registerClass<PHVideoRequestOptions>();
    objc::registerClass<PHImageManager>();
    objc::registerClass<PHCachingImageManager>();
    // The platform picker's library screen lists what fetches show.
    uikit::setImagePickerLibraryItems([] {
        std::vector<uikit::UIImagePickerLibraryItem> items;
        for (auto const& asset : PhotoLibraryStore::shared().visibleAssets()) {
            long const type = asset->mediaType();
            // Only photos and videos become items. Assets of any other media type stay in the
            // library but are not listed.
            if (type == PHAssetMediaTypeImage || type == PHAssetMediaTypeVideo)
                items.push_back({ asset->record().file, asset->record().filename, type == PHAssetMediaTypeVideo });
        }
        return items;
    });
    objc::registerClass<ALAssetsLibrary>();
    // The store's reset leaves the empty library that a fresh process starts with.
    foundation::addStandInReset(&PhotoLibraryStore::reset);
    foundation::addStandInReset(&PHPhotoLibrary::reset);
    foundation::addStandInReset(&PHImageManager::reset);
    // The library's authorization.
    foundation::addStandInReset(&foundation::DevicePermissions::reset);
}

}
