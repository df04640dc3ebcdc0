#pragma once

// Images and image data of the photo library's assets (PHImageManager; PHCachingImageManager
// is the same manager, as no cache is kept).
//
// Image requests: the opportunistic mode delivers a degraded image (a quarter of the size)
// and then the final one, the high-quality and fast modes the final one alone; sized by
// asset_picture.h. Data requests deliver the file's bytes, its type identifier and its
// orientation; every version is the file itself, as the library holds no edits.
//
// An asset of the cloud library (photo_library_store.h's CloudCopy) without network access is
// answered once, without an image or data and with the in-cloud key. With network access it
// is downloaded first: each progress value goes to the progress handler on the library's
// queue at its time on the main loop's clock; a download that fails reports its error there
// and is answered with it (the error key).
//
// Video requests answer a movie of a video asset: the file as an AVURLAsset, or for the current
// version of a slow-motion video (its high-frame-rate subtype bit) an AVComposition slowing it
// (platform/avfoundation); or a player item of that movie. Cloud assets are fetched as for
// images. Another kind of asset is answered with the error key.
//
// Image results come on the main queue, as the platform gives them (the test face may pick
// another queue); video results on the library's queue; the work runs on a queue of the library. A request cancelled before its final
// delivery is answered once with the cancelled key and no image; nothing comes after.
//
// Threading: requests and cancels from any thread.

#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/photos/ph_asset.h"
#include "platform/photos/ph_image_request_options.h"
#include "platform/photos/ph_video_request_options.h"
#include "platform/uikit/ui_image.h"

#include <cstdint>
#include <functional>
#include <string>

namespace avfoundation {
class AVAsset;
class AVPlayerItem;
}

namespace photos {

using PHImageRequestID = std::int32_t;
inline constexpr PHImageRequestID PHInvalidImageRequestID = 0;
inline constexpr CGSize PHImageManagerMaximumSize { -1, -1 };

enum PHImageContentMode : long {
    PHImageContentModeAspectFit = 0,
    PHImageContentModeAspectFill = 1,
};

inline constexpr char PHImageResultIsDegradedKey[] = "PHImageResultIsDegradedKey";
inline constexpr char PHImageCancelledKey[] = "PHImageCancelledKey";
inline constexpr char PHImageErrorKey[] = "PHImageErrorKey";
inline constexpr char PHImageResultIsInCloudKey[] = "PHImageResultIsInCloudKey";
inline constexpr char PHImageResultRequestIDKey[] = "PHImageResultRequestIDKey";

class PHImageManager : public NSObject {
    OBJC_CLASS(PHImageManager, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PHImageManager>&);

    static Ref<PHImageManager> defaultManager();

    using ImageHandler = std::function<void(Ref<uikit::UIImage>, Ref<foundation::NSDictionary> info)>;
    using DataHandler = std::function<void(Ref<foundation::NSData>, std::string const& dataUTI, long orientation,
        Ref<foundation::NSDictionary> info)>;

    // "requestImageForAsset:targetSize:contentMode:options:resultHandler:" (null options: the
    // defaults).
    PHImageRequestID requestImageForAsset(Ref<PHAsset> asset, CGSize targetSize, long contentMode,
        Ref<PHImageRequestOptions> options, ImageHandler handler);
    // "requestImageDataForAsset:options:resultHandler:".
    PHImageRequestID requestImageDataForAsset(Ref<PHAsset> asset, Ref<PHImageRequestOptions> options, DataHandler handler);
    using PlayerItemHandler = std::function<void(Ref<avfoundation::AVPlayerItem>, Ref<foundation::NSDictionary> info)>;
    // The audio mix is always null: no mix is composed.
    using AVAssetHandler = std::function<void(Ref<avfoundation::AVAsset>, Ref<NSObject> audioMix, Ref<foundation::NSDictionary> info)>;
    // "requestPlayerItemForVideo:options:resultHandler:".
    PHImageRequestID requestPlayerItemForVideo(Ref<PHAsset> asset, Ref<PHVideoRequestOptions> options, PlayerItemHandler handler);
    // "requestAVAssetForVideo:options:resultHandler:".
    PHImageRequestID requestAVAssetForVideo(Ref<PHAsset> asset, Ref<PHVideoRequestOptions> options, AVAssetHandler handler);
    // "cancelImageRequest:".
    void cancelImageRequest(PHImageRequestID request);

    PHImageManager() = default;

    // Test face: where results go (null: the main queue), until reset.
    static void setResultQueue(dispatch::Queue* queue);
    static void reset();
};

class PHCachingImageManager : public PHImageManager {
    OBJC_CLASS(PHCachingImageManager, PHImageManager)
public:
    static void defineMethods(objc::ClassBuilder<PHCachingImageManager>&);

    PHCachingImageManager() = default;

    // "stopCachingImagesForAllAssets": there is no cache.
    void stopCachingImagesForAllAssets() { }
};

}
