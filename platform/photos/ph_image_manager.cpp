#include "platform/photos/ph_image_manager.h"

#include "platform/avfoundation/av_composition.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/serial_queue.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/image/image_decoder.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/asset_picture.h"
#include "platform/photos/photo_library_store.h"

#include <atomic>
#include <map>
#include <mutex>

namespace photos {

OBJC_DEFINE_CLASS(PHImageManager)
OBJC_DEFINE_CLASS(PHCachingImageManager)

namespace {

using foundation::NSDictionary;
using foundation::NSNumber;

std::atomic<PHImageRequestID> g_lastRequest { 0 };
std::atomic<dispatch::Queue*> g_resultQueue { nullptr };

dispatch::Queue& resultQueue()
{
    auto* queue = g_resultQueue.load();
    return queue ? *queue : dispatch::mainQueue();
}

// The library's work: decoding and reading files, and the progress of downloads.
dispatch::Queue& imageWorkQueue() { return dispatch::globalQueue(); }

// A picture asked for larger than this is decoded on the large pictures' queue.
constexpr double kSmallPictureArea = 512.0 * 512.0;

// Large pictures, one at a time: each holds its file, a decode and a resize while it runs, so
// a burst of requests (a pick of nine photos) would otherwise hold all of those at once, and
// the pictures delivered wait on the result queue besides. Thumbnails stay on the library's
// queue, side by side.
dispatch::Queue& largePictureQueue()
{
    static dispatch::SerialQueue queue;
    return queue;
}

// Downloads report their progress here, one report after another, so a handler hears a
// download's values in order (on the concurrent queue two reports due together could swap).
dispatch::Queue& downloadReportQueue()
{
    static dispatch::SerialQueue queue;
    return queue;
}

bool isLargePicture(CGSize target, bool resize)
{
    return !resize || target.width < 0 || target.height < 0 || target.width * target.height > kSmallPictureArea;
}

// Requests not answered finally yet, and whether each was cancelled.
std::mutex g_openMutex;
std::map<PHImageRequestID, bool> g_open;

enum class Gate { deliver, cancelled, closed };

// Whether a delivery still goes out; a final one, or the answer to a cancel, closes the request.
Gate pass(PHImageRequestID request, bool final)
{
    std::lock_guard guard(g_openMutex);
    auto found = g_open.find(request);
    if (found == g_open.end())
        return Gate::closed;
    if (found->second) {
        g_open.erase(found);
        return Gate::cancelled;
    }
    if (final)
        g_open.erase(found);
    return Gate::deliver;
}

PHImageRequestID openRequest()
{
    auto const request = ++g_lastRequest;
    std::lock_guard guard(g_openMutex);
    g_open[request] = false;
    return request;
}

Ref<NSDictionary> infoOf(PHImageRequestID request, std::vector<NSDictionary::Entry> entries)
{
    entries.insert(entries.begin(), { PHImageResultRequestIDKey, NSNumber::numberWithInt(request) });
    return NSDictionary::create(std::move(entries));
}

// Sends one answer on the queue (the result queue by default); `answer` gets the info, or the
// cancelled key's after a cancel.
void deliver(PHImageRequestID request, bool final, std::vector<NSDictionary::Entry> info,
    std::function<void(Ref<NSDictionary> info, bool cancelled)> answer, dispatch::Queue& queue = resultQueue())
{
    queue.async([request, final, info = infoOf(request, std::move(info)), answer = std::move(answer)] {
        switch (pass(request, final)) {
        case Gate::deliver:
            answer(info, false);
            break;
        case Gate::cancelled:
            answer(infoOf(request, { { PHImageCancelledKey, NSNumber::numberWithBool(true) } }), true);
            break;
        case Gate::closed:
            break;
        }
    });
}

Ref<foundation::NSError> downloadError(std::string const& filename)
{
    return foundation::NSError::create({ kPHPhotosErrorDomain, PHPhotosErrorNetworkError, "the download of " + filename + " failed" });
}

// The in-cloud key of a request that may not download, with the value the library gives it.
NSDictionary::Entry inCloudEntry(PHAsset const& asset, CloudResource resource)
{
    auto const copy = PhotoLibraryStore::shared().cloudCopy(asset.localIdentifier(), resource);
    return { PHImageResultIsInCloudKey, NSNumber::numberWithBool(!copy || copy->inCloudValue) };
}

// Brings a cloud asset to the device, when it is in the cloud and may be fetched, then runs
// `ready` on the library's queue with nothing or the download's error. Answers false, doing
// nothing, for an asset in the cloud that may not be fetched.
bool fetchFromCloud(PHImageRequestID request, PHAsset const& asset, CloudResource resource, bool networkAccessAllowed,
    PHImageRequestOptions::ProgressHandler progress, std::function<void(Ref<foundation::NSError>)> ready)
{
    auto const copy = PhotoLibraryStore::shared().cloudCopy(asset.localIdentifier(), resource);
    if (!copy) {
        imageWorkQueue().async([ready = std::move(ready)] { ready(nullptr); });
        return true;
    }
    if (!networkAccessAllowed)
        return false;
    bool const succeeds = PhotoLibraryStore::shared().download(asset.localIdentifier(), resource);
    auto const error = succeeds ? nullptr : downloadError(asset.record().filename);
    // A failing download stops after its first report.
    std::size_t const steps = succeeds ? copy->progress.size() : 1;
    for (std::size_t i = 0; i < steps; ++i) {
        bool const last = i + 1 == steps;
        dispatch::MainLoop::main().postDelayed(copy->every * double(i + 1), [=, value = copy->progress[i]] {
            downloadReportQueue().async([=] {
                auto const info = infoOf(request, {});
                if (progress)
                    progress(value, nullptr, info);
                if (!last)
                    return;
                if (error && progress)
                    progress(value, error, info);
                imageWorkQueue().async([=] { ready(error); });
            });
        });
    }
    return true;
}

}

void PHImageManager::defineMethods(objc::ClassBuilder<PHImageManager>& b)
{
    b.classMethod("defaultManager", &PHImageManager::defaultManager);
    b.method("requestImageForAsset:targetSize:contentMode:options:resultHandler:", &PHImageManager::requestImageForAsset);
    b.method("requestImageDataForAsset:options:resultHandler:", &PHImageManager::requestImageDataForAsset);
    b.method("requestPlayerItemForVideo:options:resultHandler:", &PHImageManager::requestPlayerItemForVideo);
    b.method("requestAVAssetForVideo:options:resultHandler:", &PHImageManager::requestAVAssetForVideo);
    b.method("cancelImageRequest:", &PHImageManager::cancelImageRequest);
}

void PHCachingImageManager::defineMethods(objc::ClassBuilder<PHCachingImageManager>& b)
{
    b.method("stopCachingImagesForAllAssets", &PHCachingImageManager::stopCachingImagesForAllAssets);
}

Ref<PHImageManager> PHImageManager::defaultManager()
{
    static Ref<PHImageManager> const manager = objc::make<PHImageManager>();
    return manager;
}

PHImageRequestID PHImageManager::requestImageForAsset(Ref<PHAsset> asset, CGSize targetSize, long contentMode,
    Ref<PHImageRequestOptions> options, ImageHandler handler)
{
    if (!asset || !handler)
        return PHInvalidImageRequestID;
    if (!options)
        options = objc::make<PHImageRequestOptions>();
    auto const request = openRequest();
    auto answer = [handler](Ref<uikit::UIImage> image) {
        return [handler, image](Ref<NSDictionary> info, bool cancelled) { handler(cancelled ? nullptr : image, info); };
    };
    bool const fetched = fetchFromCloud(request, *asset, CloudResource::picture, options->isNetworkAccessAllowed(), options->progressHandler(), [=](Ref<foundation::NSError> error) {
        if (error) {
            deliver(request, true, { { PHImageErrorKey, error } }, answer(nullptr));
            return;
        }
        bool const resize = options->resizeMode() != PHImageRequestOptionsResizeModeNone;
        auto decode = [=] {
            auto picture = assetPicture(asset->record().file, targetSize, contentMode, resize);
            if (!picture) {
                deliver(request, true, { { PHImageErrorKey, foundation::NSError::create(picture.error()) } }, answer(nullptr));
                return;
            }
            if (options->deliveryMode() == PHImageRequestOptionsDeliveryModeOpportunistic) {
                auto const degraded = TGZResized(*picture, std::max(1, picture->width / 4), std::max(1, picture->height / 4));
                deliver(request, false, { { PHImageResultIsDegradedKey, NSNumber::numberWithBool(true) } },
                    answer(uikit::UIImage::imageWithBitmap(degraded)));
            }
            deliver(request, true, { { PHImageResultIsDegradedKey, NSNumber::numberWithBool(false) } },
                answer(uikit::UIImage::imageWithBitmap(std::move(picture).value())));
        };
        if (isLargePicture(targetSize, resize))
            largePictureQueue().async(std::move(decode));
        else
            decode();
    });
    if (!fetched) {
        deliver(request, true,
            { inCloudEntry(*asset, CloudResource::picture), { PHImageResultIsDegradedKey, NSNumber::numberWithBool(false) } },
            answer(nullptr));
    }
    return request;
}

PHImageRequestID PHImageManager::requestImageDataForAsset(Ref<PHAsset> asset, Ref<PHImageRequestOptions> options, DataHandler handler)
{
    if (!asset || !handler)
        return PHInvalidImageRequestID;
    if (!options)
        options = objc::make<PHImageRequestOptions>();
    auto const request = openRequest();
    auto answer = [handler](Ref<foundation::NSData> data, std::string uti, long orientation) {
        return [=](Ref<NSDictionary> info, bool cancelled) {
            handler(cancelled ? nullptr : data, cancelled ? std::string() : uti, cancelled ? 0 : orientation, info);
        };
    };
    bool const fetched = fetchFromCloud(request, *asset, CloudResource::picture, options->isNetworkAccessAllowed(), options->progressHandler(), [=](Ref<foundation::NSError> error) {
        if (error) {
            deliver(request, true, { { PHImageErrorKey, error } }, answer(nullptr, "", 0));
            return;
        }
        auto bytes = foundation::NSFileManager::defaultManager().contentsOfFileAtPath(asset->record().file);
        if (!bytes) {
            deliver(request, true, { { PHImageErrorKey, foundation::NSError::create(bytes.error()) } }, answer(nullptr, "", 0));
            return;
        }
        auto data = foundation::NSData::create(std::move(bytes).value());
        // Only a JPEG lies turned; a HEIF is decoded upright, and decoding it here would cost a
        // whole picture for an orientation that is always up.
        auto const picture = image::formatOf(data->bytes()) == image::Format::heif ? nullptr : uikit::UIImage::imageWithData(data);
        deliver(request, true, { { PHImageResultIsDegradedKey, NSNumber::numberWithBool(false) } },
            answer(data, asset->uniformTypeIdentifier(), picture ? picture->imageOrientation() : 0));
    });
    if (!fetched)
        deliver(request, true, { inCloudEntry(*asset, CloudResource::picture) }, answer(nullptr, "", 0));
    return request;
}

PHImageRequestID PHImageManager::requestAVAssetForVideo(Ref<PHAsset> asset, Ref<PHVideoRequestOptions> options, AVAssetHandler handler)
{
    if (!asset || !handler)
        return PHInvalidImageRequestID;
    if (!options)
        options = objc::make<PHVideoRequestOptions>();
    auto const request = openRequest();
    auto answer = [handler](Ref<avfoundation::AVAsset> movie) {
        return [handler, movie](Ref<NSDictionary> info, bool cancelled) { handler(cancelled ? nullptr : movie, nullptr, info); };
    };
    if (asset->mediaType() != PHAssetMediaTypeVideo) {
        auto const error = foundation::NSError::create({ kPHPhotosErrorDomain, PHPhotosErrorInvalidResource, asset->record().filename + " is no video" });
        deliver(request, true, { { PHImageErrorKey, error } }, answer(nullptr), imageWorkQueue());
        return request;
    }
    bool const current = options->version() == PHVideoRequestOptionsVersionCurrent;
    bool const fetched = fetchFromCloud(request, *asset, CloudResource::movie, options->isNetworkAccessAllowed(), options->progressHandler(), [=](Ref<foundation::NSError> error) {
        if (error) {
            deliver(request, true, { { PHImageErrorKey, error } }, answer(nullptr), imageWorkQueue());
            return;
        }
        auto const url = foundation::NSURL::fileURLWithPath(asset->record().file.string());
        Ref<avfoundation::AVAsset> movie;
        if (current && (asset->mediaSubtypes() & PHAssetMediaSubtypeVideoHighFrameRate))
            movie = avfoundation::AVComposition::slowMotionOfFile(url);
        if (!movie)
            movie = avfoundation::AVURLAsset::URLAssetWithURLOptions(url, nullptr);
        deliver(request, true, {}, answer(movie), imageWorkQueue());
    });
    if (!fetched)
        deliver(request, true, { inCloudEntry(*asset, CloudResource::movie) }, answer(nullptr), imageWorkQueue());
    return request;
}

PHImageRequestID PHImageManager::requestPlayerItemForVideo(Ref<PHAsset> asset, Ref<PHVideoRequestOptions> options, PlayerItemHandler handler)
{
    if (!handler)
        return PHInvalidImageRequestID;
    return requestAVAssetForVideo(std::move(asset), std::move(options), [handler](Ref<avfoundation::AVAsset> movie, Ref<NSObject>, Ref<NSDictionary> info) {
        handler(movie ? avfoundation::AVPlayerItem::playerItemWithAsset(movie) : nullptr, info);
    });
}

void PHImageManager::cancelImageRequest(PHImageRequestID request)
{
    std::lock_guard guard(g_openMutex);
    if (auto found = g_open.find(request); found != g_open.end())
        found->second = true;
}

void PHImageManager::setResultQueue(dispatch::Queue* queue) { g_resultQueue = queue; }

void PHImageManager::reset()
{
    g_resultQueue = nullptr;
    std::lock_guard guard(g_openMutex);
    g_open.clear();
}

}
