/*
 * Saves an image into the photo library as a new JPEG asset and reports the created asset or an
 * error on the main queue. The change block stores the placeholder's local identifier in a shared
 * string. The completion handler then uses that identifier to look up the saved asset, so it
 * depends on the change block having run first.
 */
#include "media/capture/common/qnpk_image_manager.h"

#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_date.h"
#include "platform/foundation/system_log.h"
#include "platform/photos/ph_asset_change_request.h"
#include "platform/photos/ph_photo_library.h"
#include "platform/photos/photo_library_store.h"
#include "runtime/localization/qn_localizable.h"

#include <cstdio>
#include <memory>

namespace media {

namespace {

constexpr double kSavedPhotoQuality = 0.9;

// A change that failed without saying why still fails.
Ref<foundation::NSError> failureOf(Ref<foundation::NSError> error)
{
    if (error)
        return error;
    // The substitute uses the photos error domain and the invalid code, so callers checking the
    // domain treat it like any library error.
    return foundation::NSError::create({ photos::kPHPhotosErrorDomain, photos::PHPhotosErrorInvalid, "the photo was not saved" });
}

}

void QNPKImageManager::savePhotoWithImageCompletion(Ref<uikit::UIImage> image, std::function<void(Ref<foundation::NSError>)> completion)
{
    // The created asset is discarded; only the error reaches the caller.
    savePhotoWithImageAssetCompletion(std::move(image), [completion](Ref<photos::PHAsset>, Ref<foundation::NSError> error) {
        if (completion)
            completion(error);
    });
}

void QNPKImageManager::savePhotoWithImageAssetCompletion(Ref<uikit::UIImage> image,
    std::function<void(Ref<photos::PHAsset>, Ref<foundation::NSError>)> completion)
{
    auto created = std::make_shared<std::string>();
    photos::PHPhotoLibrary::sharedPhotoLibrary()->performChangesCompletionHandler(
        [image, created] {
            auto jpeg = image ? image->jpegData(kSavedPhotoQuality) : nullptr;
            auto request = photos::PHAssetCreationRequest::creationRequestForAsset();
            // Without a creation request the block adds nothing and leaves the identifier empty.
            if (!request)
                return;
            auto options = objc::make<photos::PHAssetResourceCreationOptions>();
            options->setShouldMoveFile(true);
            request->addResourceWithTypeDataOptions(photos::PHAssetResourceTypePhoto, jpeg, options);
            request->setCreationDate(foundation::NSDate::date());
            *created = request->placeholderForCreatedAsset()->localIdentifier();
        },
        [created, completion](bool success, Ref<foundation::NSError> error) {
            // The lookup runs only on success, so a failed save reports a null asset.
            auto asset = success ? photos::PhotoLibraryStore::shared().assetWithLocalIdentifier(*created) : nullptr;
            if (!success) {
                error = failureOf(error);
                char const* format = "Error saving photo: %@";
                auto message = QNLocalizable::devLocalizedStringForKey(format);
                // The localized format's first %@ is replaced by the error's description before
                // logging. A translation without %@ is logged as it stands.
                if (auto at = message.find("%@"); at != std::string::npos)
                    message.replace(at, 2, error->description());
                foundation::SystemLog::write(foundation::SystemLog::Level::error, "picker", message);
            }
            // The error is cleared on success, so a successful save reports no error even if the
            // library passed one.
            dispatch::mainQueue().async([asset, error = success ? nullptr : error, completion] {
                if (completion)
                    completion(asset, error);
            });
        });
}

}
