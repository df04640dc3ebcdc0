/*
 * Fetches still images and image bytes from the shared photo library image manager and turns each
 * library callback into the caller's completion. Photo requests get their size from
 * targetSizeForAsset and pass each image that arrives without a cancel flag or error through
 * fixOrientation. When only an in-cloud entry comes back and network access is allowed, they fall
 * back to downloading the raw data and scaling it down. Other calls fetch full-size images or
 * original bytes, and getPhotosBytesWithArray sums byte counts from several requests in a shared,
 * mutex-guarded tally. Callbacks that reach back into the manager hold it weakly and do nothing
 * once it is gone.
 */
#include "media/capture/common/qnpk_image_manager.h"

#include "media/capture/common/picker_screen_metrics.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/photos/ph_image_manager.h"
#include "runtime/ui/ui_image_scaling.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace media {

namespace {

using foundation::NSDictionary;
using photos::PHImageManager;
using photos::PHImageRequestOptions;

// A key counts as set only when the dictionary exists, its entry is an NSNumber and that number is
// true. A missing dictionary, a missing entry or a value of another type all read as false.
bool isSet(NSDictionary const* info, char const* key)
{
    auto const* number = info ? dynamic_cast<foundation::NSNumber const*>(info->objectForKey(key).get()) : nullptr;
    return number && number->boolValue();
}

// A result counts as delivered unless the cancelled flag is true or an error entry is present. A
// null info dictionary passes as delivered.
bool delivered(NSDictionary const* info)
{
    return !isSet(info, photos::PHImageCancelledKey) && !(info && info->objectForKey(photos::PHImageErrorKey));
}

// Each request gets fresh options. The delivery mode defaults to opportunistic, under which the
// library may call the result handler more than once, first with a degraded image.
Ref<PHImageRequestOptions> requestOptions(long resizeMode, bool networkAccessAllowed, long deliveryMode = photos::PHImageRequestOptionsDeliveryModeOpportunistic)
{
    auto options = objc::make<PHImageRequestOptions>();
    options->setResizeMode(resizeMode);
    options->setNetworkAccessAllowed(networkAccessAllowed);
    options->setDeliveryMode(deliveryMode);
    return options;
}

// Progress of the library's downloads, passed on on the main queue.
PHImageRequestOptions::ProgressHandler onMain(QNPKImageManager::ProgressHandler handler)
{
    // With no handler the options get no progress handler at all, so the library has nothing to
    // call.
    if (!handler)
        return nullptr;
    return [handler](double progress, Ref<foundation::NSError> error, Ref<NSDictionary> info) {
        // The queued block captures the handler and the callback's arguments by value, so they
        // outlive the library's call.
        dispatch::mainQueue().async([=] { handler(progress, error, info); });
    };
}

}

CGSize QNPKImageManager::targetSizeForAsset(photos::PHAsset const& asset, double photoWidth) const
{
    auto const& metrics = PickerScreenMetrics::shared();
    // Widths narrower than both the screen and the preview limit get the grid's thumbnail size
    // instead of a size worked out from the asset's shape.
    if (photoWidth < metrics.screenWidth() && photoWidth < m_photoPreviewMaxWidth)
        return gridThumbnailSize();
    // An asset with no height is treated as square, which keeps the divisions below from dividing
    // by zero.
    double const aspect = asset.pixelHeight() > 0 ? double(asset.pixelWidth()) / double(asset.pixelHeight()) : 1;
    // Worked example: a width of 100 with a thumbnail scale of 2 gives 300. A 4000×1000 panorama
    // (aspect 4) widens that to 1200, so the result is 1200×300.
    double width = photoWidth * metrics.thumbnailScale() * 1.5;
    if (aspect > 1.8)
        width *= aspect;
    // A very tall asset halves the width instead, and its height still follows from the aspect:
    // 300 wide at aspect 0.1 becomes 150×1500.
    if (aspect < 0.2)
        width *= 0.5;
    return { width, width / aspect };
}

// Returns the library's request identifier, or 0 when there is no asset and nothing was requested.
std::int32_t QNPKImageManager::getPhotoWithAssetPhotoWidthCompletionProgressHandlerNetworkAccessAllowed(Ref<photos::PHAsset> asset,
    double photoWidth, PhotoCompletion completion, ProgressHandler progressHandler, bool networkAccessAllowed)
{
    if (!asset)
        return 0;
    auto const size = targetSizeForAsset(*asset, photoWidth);
    Weak<QNPKImageManager> weakSelf(this);
    // The latest image delivered, for a download that cannot be decoded.
    auto latest = std::make_shared<Ref<uikit::UIImage>>();
    // The result handler may run several times for one request. Each run first remembers any image
    // it got, so a later data download that cannot be decoded can still answer with the last image
    // seen.
    auto const request = [=](Ref<uikit::UIImage> image, Ref<NSDictionary> info) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (image)
            *latest = image;
        // The third completion argument reports whether this image is an interim degraded one, so
        // the caller may receive several completions for one request.
        if (image && delivered(info.get()) && completion)
            completion(self->fixOrientation(image), info, isSet(info.get(), photos::PHImageResultIsDegradedKey));
        // The in-cloud entry counts by its presence, whatever its value.
        if (image || !(info && info->objectForKey(photos::PHImageResultIsInCloudKey)) || !networkAccessAllowed)
            return;
        // Only a call with no image, whose info holds the in-cloud entry, reaches here, and only
        // when network access was allowed. This second request fetches the whole data over the
        // network and reports progress on the main queue.
        auto options = requestOptions(photos::PHImageRequestOptionsResizeModeFast, true);
        options->setProgressHandler(onMain(progressHandler));
        PHImageManager::defaultManager()->requestImageDataForAsset(asset, options,
            [=](Ref<foundation::NSData> data, std::string const&, long, Ref<NSDictionary> dataInfo) {
                auto self = weakSelf.lock();
                if (!self)
                    return;
                // The data is decoded at scale 0.1 and then shrunk to the target size. When
                // decoding or scaling yields nothing, the last image from the first request is
                // used instead, and that may itself be null.
                auto decoded = data ? uikit::UIImage::imageWithDataScale(data, 0.1) : nullptr;
                auto result = decoded ? scaleImageToSize(decoded, size) : nullptr;
                if (!result)
                    result = *latest;
                // This completion always reports the image as not degraded and passes the data
                // request's info, not the first request's.
                if (completion)
                    completion(self->fixOrientation(result), dataInfo, false);
            });
    };
    // The first request stays local. Network use happens only in the data download above.
    return PHImageManager::defaultManager()->requestImageForAsset(asset, size, photos::PHImageContentModeAspectFill,
        requestOptions(photos::PHImageRequestOptionsResizeModeFast, false), request);
}

std::int32_t QNPKImageManager::getPhotoWithAssetCompletion(Ref<photos::PHAsset> asset, PhotoCompletion completion)
{
    // Defaults to no progress reporting and allows network access.
    return getPhotoWithAssetCompletionProgressHandlerNetworkAccessAllowed(std::move(asset), std::move(completion), nullptr, true);
}

std::int32_t QNPKImageManager::getPhotoWithAssetPhotoWidthCompletion(Ref<photos::PHAsset> asset, double photoWidth, PhotoCompletion completion)
{
    return getPhotoWithAssetPhotoWidthCompletionProgressHandlerNetworkAccessAllowed(std::move(asset), photoWidth, std::move(completion), nullptr, true);
}

std::int32_t QNPKImageManager::getPhotoWithAssetCompletionProgressHandlerNetworkAccessAllowed(Ref<photos::PHAsset> asset, PhotoCompletion completion,
    ProgressHandler progressHandler, bool networkAccessAllowed)
{
    // The width equals at least one of the two limits. targetSizeForAsset's thumbnail shortcut
    // needs it strictly below both, so that shortcut is never taken from here.
    double const width = std::min(PickerScreenMetrics::shared().screenWidth(), m_photoPreviewMaxWidth);
    return getPhotoWithAssetPhotoWidthCompletionProgressHandlerNetworkAccessAllowed(std::move(asset), width, std::move(completion),
        std::move(progressHandler), networkAccessAllowed);
}

std::int32_t QNPKImageManager::getPostImageWithAlbumModel(Ref<QNPKAlbumModel> album, std::function<void(Ref<uikit::UIImage>)> completion)
{
    auto const result = album ? album->result() : nullptr;
    // The cover is the fetch result's last asset when m_sortAscendingByModificationDate is set,
    // else its first. A missing album or result gives a null cover.
    auto cover = result ? (m_sortAscendingByModificationDate ? result->lastObject() : result->firstObject()) : nullptr;
    // A cover that is not a PHAsset becomes null, and the photo call then returns 0 without
    // calling completion.
    return getPhotoWithAssetPhotoWidthCompletion(Ref<photos::PHAsset>(dynamic_cast<photos::PHAsset*>(cover.get())), 80,
        [completion](Ref<uikit::UIImage> image, Ref<NSDictionary>, bool) {
            if (completion)
                completion(image);
        });
}

void QNPKImageManager::getOriginalPhotoWithAssetNewCompletion(Ref<photos::PHAsset> asset, PhotoCompletion completion)
{
    Weak<QNPKImageManager> weakSelf(this);
    // Requests the largest size the library offers, fitted rather than filled, with network
    // access. The degraded flag passed on tells interim images from the final one.
    PHImageManager::defaultManager()->requestImageForAsset(asset, photos::PHImageManagerMaximumSize, photos::PHImageContentModeAspectFit,
        requestOptions(photos::PHImageRequestOptionsResizeModeFast, true), [=](Ref<uikit::UIImage> image, Ref<NSDictionary> info) {
            auto self = weakSelf.lock();
            // Nothing is reported for cancelled or failed loads, nor once the manager is gone.
            if (self && image && delivered(info.get()) && completion)
                completion(self->fixOrientation(image), info, isSet(info.get(), photos::PHImageResultIsDegradedKey));
        });
}

void QNPKImageManager::getOriginalPhotoDataWithAsset(Ref<photos::PHAsset> asset, DataCompletion completion)
{
    // A null asset is dropped without calling completion.
    if (!asset)
        return;
    // High-quality delivery makes the library answer with the final data only, not interim
    // versions.
    auto options = requestOptions(photos::PHImageRequestOptionsResizeModeFast, true, photos::PHImageRequestOptionsDeliveryModeHighQualityFormat);
    // The unedited file keeps a GIF's animation.
    if (asset->record().filename.ends_with("GIF"))
        options->setVersion(photos::PHImageRequestOptionsVersionUnadjusted);
    PHImageManager::defaultManager()->requestImageDataForAsset(asset, options,
        [completion](Ref<foundation::NSData> data, std::string const&, long, Ref<NSDictionary> info) {
            // Cancelled or failed loads leave completion uncalled. A delivered result always
            // reports itself as not degraded.
            if (data && delivered(info.get()) && completion)
                completion(data, info, false);
        });
}

std::int32_t QNPKImageManager::requestImageDataForAsset(Ref<photos::PHAsset> asset, ImageDataCompletion completion, ProgressHandler progressHandler)
{
    auto options = requestOptions(photos::PHImageRequestOptionsResizeModeFast, true);
    options->setProgressHandler(onMain(std::move(progressHandler)));
    // Unlike the other calls, this forwards every result, null data and errors included, leaving
    // all checks to the caller.
    return PHImageManager::defaultManager()->requestImageDataForAsset(asset, options,
        [completion](Ref<foundation::NSData> data, std::string const& uti, long orientation, Ref<NSDictionary> info) {
            if (completion)
                completion(data, uti, orientation, info);
        });
}

void QNPKImageManager::getPhotosBytesWithArray(Ref<foundation::NSArray> models, std::function<void(std::string const&)> completion)
{
    // An empty or missing list answers at once with "0B" and makes no request.
    if (!models || models->count() == 0) {
        if (completion)
            completion("0B");
        return;
    }
    // Shared by all the requests' callbacks, which may run on other threads. The mutex guards both
    // counters.
    struct Tally {
        std::mutex mutex;
        long total { 0 };
        unsigned long answers { 0 };
    };
    auto tally = std::make_shared<Tally>();
    unsigned long const count = models->count();
    for (unsigned long i = 0; i < count; ++i) {
        auto model = Ref<QNPKAssetModel>(dynamic_cast<QNPKAssetModel*>(models->objectAtIndex(i).get()));
        auto asset = Ref<photos::PHAsset>(dynamic_cast<photos::PHAsset*>(model ? model->asset().get() : nullptr));
        bool const video = model && model->type() == QNPKAssetMediaTypeVideo;
        PHImageManager::defaultManager()->requestImageDataForAsset(asset, requestOptions(photos::PHImageRequestOptionsResizeModeFast, true),
            [=](Ref<foundation::NSData> data, std::string const&, long, Ref<NSDictionary>) {
                // A video answers "video" straight away and adds nothing to the tally.
                if (video) {
                    if (completion)
                        completion("video");
                    return;
                }
                bool done;
                long total;
                {
                    std::lock_guard guard(tally->mutex);
                    // Missing data adds zero but still counts as an answer.
                    tally->total += data ? static_cast<long>(data->length()) : 0;
                    // The count and total are read under the lock, so only the callback that
                    // brings the count to the number of models reports. With three photos, the
                    // third answer in whatever order reports the sum of all three lengths.
                    done = ++tally->answers == count;
                    total = tally->total;
                }
                if (done && completion)
                    completion(getBytesFromDataLength(total));
            });
    }
}

Ref<uikit::UIImage> QNPKImageManager::fixOrientation(Ref<uikit::UIImage> image) const
{
    // Returns the same image when fixing is off, the image is null or it is already upright.
    if (!m_shouldFixOrientation || !image || image->imageOrientation() == uikit::UIImageOrientationUp)
        return image;
    // The image layer keeps every picture as 8-bit RGBA and turns it upright itself.
    return uikit::UIImage::imageWithBitmap(image->bitmap(), image->scale());
}

Ref<uikit::UIImage> QNPKImageManager::scaleImageToSize(Ref<uikit::UIImage> image, CGSize size)
{
    // Only shrinks, comparing widths alone: a null image or a target at least as wide as the image
    // returns the image unchanged.
    if (!image || !(size.width < image->size().width))
        return image;
    return runtime::scaleToSize(image.get(), size);
}

}
