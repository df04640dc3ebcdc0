#pragma once

// The picker's one way to the photo library, shared by the gallery plugin, the camera, the crop
// step and the picker screens: authorization, albums and their items as the picker's models,
// images of a width (from the cloud library when needed), full images and data, the upright
// redraw, the text tables of durations and sizes, videos (player items, and the export of a
// picked video into the option's folder, copied or compressed, a slow-motion one rendered
// first), saving photos into the library, and the state of one pick (the gallery option and
// the crop handlers).
//
// An export answers exactly one of its blocks, on the queue where its last step finished (the
// library's, the main queue after a slow-motion rendering, the compression's, the copying
// caller's). It names its output from the library file name it was started for
// (picked_video_names.h), carried along its own chain; `filename` is still set, and
// qnExportAssetVideo:success:failure: alone reads it. A slow-motion rendering's temporary
// file is removed once its export has answered. Saving always answers its completion, on the
// main queue.
//
// Threading: the screens call it on the main thread, the gallery's background work calls the
// image requests from its queues. Album and item queries answer on the caller's thread before
// they return; image results come on the library's result queue and are passed on as they
// come; progress goes to the main queue. The metrics are PickerScreenMetrics' (atomic); the
// crop handlers are CropHandler's (taken once under a lock); the option, the file name and the
// path context, which exports read on the library's queues, are kept under a lock. The other
// fields are written by the screens and the gallery on the main thread.

#include "media/capture/common/crop_handler.h"
#include "media/capture/common/qnpk_album_model.h"
#include "media/capture/common/qnpk_asset_model.h"
#include "media/capture/common/tg_gallery_option.h"
#include "platform/avfoundation/av_composition.h"
#include "platform/avfoundation/av_player_item.h"
#include "platform/avfoundation/av_url_asset.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_error.h"
#include "platform/objc/geometry.h"
#include "platform/objc/object.h"
#include "platform/objc/weak.h"
#include "platform/photos/ph_asset.h"
#include "platform/photos/ph_collection.h"
#include "platform/photos/ph_fetch_result.h"
#include "platform/uikit/ui_image.h"
#include "runtime/paths/jt_path_context.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace media {

class QNPKImageManager : public NSObject {
    OBJC_CLASS(QNPKImageManager, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<QNPKImageManager>&);

    // "manager": the one instance, which configures the screen metrics when made.
    static Ref<QNPKImageManager> manager();

    // Screen metrics.
    void configPKScreenWidth();
    double photoWidth() const { return m_photoWidth; }
    void setPhotoWidth(double width);
    long columnNumber() const { return m_columnNumber; }
    void setColumnNumber(long columns);
    // The grid thumbnail's size, T x T pixels.
    CGSize gridThumbnailSize() const;

    // Authorization.
    static long authorizationStatus();
    bool authorizationStatusAuthorized();
    void requestAuthorizationWithCompletion(std::function<void()> completion);

    // Albums and items; each completion runs before the method returns (or never).
    using AlbumCompletion = std::function<void(Ref<QNPKAlbumModel>)>;
    using AlbumsCompletion = std::function<void(Ref<foundation::NSArray>)>;
    using ModelsCompletion = std::function<void(Ref<foundation::NSArray>)>;
    void getCameraRollAlbum(bool allowPickingVideo, bool allowPickingImage, bool needFetchAssets, AlbumCompletion completion);
    void getAllAlbums(bool allowPickingVideo, bool allowPickingImage, bool needFetchAssets, AlbumsCompletion completion);
    void getAssetsFromFetchResult(Ref<photos::PHFetchResult> result, ModelsCompletion completion);
    void getAssetsFromFetchResultAllowPickingVideoAllowPickingImage(Ref<photos::PHFetchResult> result, bool allowPickingVideo,
        bool allowPickingImage, ModelsCompletion completion);
    Ref<QNPKAssetModel> assetModelWithAsset(Ref<photos::PHAsset> asset, bool allowPickingVideo, bool allowPickingImage);
    unsigned long getAssetType(Ref<photos::PHAsset> asset) const;
    Ref<QNPKAlbumModel> modelWithResult(Ref<photos::PHFetchResult> result, std::string const& name, bool isCameraRoll, bool needFetchAssets);
    bool isCameraRollAlbum(Ref<photos::PHAssetCollection> collection) const;
    bool isAssetsArrayContainAsset(Ref<foundation::NSArray> assets, Ref<NSObject> asset) const;
    std::string getAssetIdentifier(Ref<photos::PHAsset> asset) const;
    CGSize photoSizeWithAsset(Ref<photos::PHAsset> asset) const;
    bool isPhotoSelectableWithAsset(Ref<photos::PHAsset> asset) const;

    // Text tables.
    static std::string getNewTimeFromDurationSecond(long seconds);
    static std::string getBytesFromDataLength(long bytes);

    // Images. Requests answer the library's request id.
    using PhotoCompletion = std::function<void(Ref<uikit::UIImage>, Ref<foundation::NSDictionary> info, bool isDegraded)>;
    using ProgressHandler = std::function<void(double progress, Ref<foundation::NSError> error, Ref<foundation::NSDictionary> info)>;
    using DataCompletion = std::function<void(Ref<foundation::NSData>, Ref<foundation::NSDictionary> info, bool isDegraded)>;
    using ImageDataCompletion = std::function<void(Ref<foundation::NSData>, std::string const& dataUTI, long orientation,
        Ref<foundation::NSDictionary> info)>;
    // The size an image of the width is asked for at (pixels): T below W and below
    // photoPreviewMaxWidth, else from the width by the asset's aspect.
    CGSize targetSizeForAsset(photos::PHAsset const& asset, double photoWidth) const;
    std::int32_t getPhotoWithAssetPhotoWidthCompletionProgressHandlerNetworkAccessAllowed(Ref<photos::PHAsset> asset, double photoWidth,
        PhotoCompletion completion, ProgressHandler progressHandler, bool networkAccessAllowed);
    std::int32_t getPhotoWithAssetCompletion(Ref<photos::PHAsset> asset, PhotoCompletion completion);
    std::int32_t getPhotoWithAssetPhotoWidthCompletion(Ref<photos::PHAsset> asset, double photoWidth, PhotoCompletion completion);
    std::int32_t getPhotoWithAssetCompletionProgressHandlerNetworkAccessAllowed(Ref<photos::PHAsset> asset, PhotoCompletion completion,
        ProgressHandler progressHandler, bool networkAccessAllowed);
    std::int32_t getPostImageWithAlbumModel(Ref<QNPKAlbumModel> album, std::function<void(Ref<uikit::UIImage>)> completion);
    void getOriginalPhotoWithAssetNewCompletion(Ref<photos::PHAsset> asset, PhotoCompletion completion);
    void getOriginalPhotoDataWithAsset(Ref<photos::PHAsset> asset, DataCompletion completion);
    std::int32_t requestImageDataForAsset(Ref<photos::PHAsset> asset, ImageDataCompletion completion, ProgressHandler progressHandler);
    void getPhotosBytesWithArray(Ref<foundation::NSArray> models, std::function<void(std::string const&)> completion);
    // Redrawn upright when shouldFixOrientation is set; the image layer gives every picture as
    // 8-bit RGBA, so the redraw never lacks its bitmap.
    Ref<uikit::UIImage> fixOrientation(Ref<uikit::UIImage> image) const;
    static Ref<uikit::UIImage> scaleImageToSize(Ref<uikit::UIImage> image, CGSize size);

    // Videos.
    using PlayerItemCompletion = std::function<void(Ref<avfoundation::AVPlayerItem>, Ref<foundation::NSDictionary> info)>;
    using ExportSuccess = std::function<void(std::string const& outputPath)>;
    using ExportFailure = std::function<void(std::string const& message, Ref<foundation::NSError> error)>;
    // A player item of the video, the cloud library allowed; progress on the main queue, the
    // item on the library's queue.
    void getVideoWithAssetCompletion(Ref<photos::PHAsset> asset, PlayerItemCompletion completion);
    void getVideoWithAssetProgressHandlerCompletion(Ref<photos::PHAsset> asset, ProgressHandler progressHandler,
        PlayerItemCompletion completion);
    // The preset is not used: the option's videoCompress chooses.
    void getVideoOutputPathWithAssetPresetNameSuccessFailure(Ref<photos::PHAsset> asset, std::string const& presetName,
        ExportSuccess success, ExportFailure failure);
    void getVideoOutputPathWithAssetSuccessFailure(Ref<photos::PHAsset> asset, ExportSuccess success, ExportFailure failure);
    // Renders the composition at the highest quality into a temporary MPEG-4 file; its URL asset
    // (or null) on the main queue.
    void convertAVCompositionToAvasset(Ref<avfoundation::AVComposition> composition,
        std::function<void(Ref<avfoundation::AVURLAsset>)> completion);
    void qnExportAssetVideoSuccessFailure(Ref<avfoundation::AVURLAsset> asset, ExportSuccess success, ExportFailure failure);
    // The error of a library video that is no movie: domain "gallery", -100, "unknown format".
    static Ref<foundation::NSError> unusableVideoError();

    // Saving: the image as a JPEG at 0.9, dated now. The completion gets null or the error; the
    // second form also the asset made.
    void savePhotoWithImageCompletion(Ref<uikit::UIImage> image, std::function<void(Ref<foundation::NSError>)> completion);
    void savePhotoWithImageAssetCompletion(Ref<uikit::UIImage> image,
        std::function<void(Ref<photos::PHAsset>, Ref<foundation::NSError>)> completion);

    // Fields.
    std::string filename() const;
    void setFilename(std::string filename);
    // The app whose folders the option's save path is read in: the active app's when the
    // option is set on the main thread.
    JTPathContext pathContext() const;
    void setPathContext(JTPathContext context);
    Ref<NSObject> pickerDelegate() const { return m_pickerDelegate.lock(); }
    void setPickerDelegate(Ref<NSObject> delegate) { m_pickerDelegate = delegate; }
    bool shouldFixOrientation() const { return m_shouldFixOrientation; }
    void setShouldFixOrientation(bool fix) { m_shouldFixOrientation = fix; }
    double photoPreviewMaxWidth() const { return m_photoPreviewMaxWidth; }
    void setPhotoPreviewMaxWidth(double width) { m_photoPreviewMaxWidth = width; }
    bool sortAscendingByModificationDate() const { return m_sortAscendingByModificationDate; }
    void setSortAscendingByModificationDate(bool ascending) { m_sortAscendingByModificationDate = ascending; }
    long minPhotoWidthSelectable() const { return m_minPhotoWidthSelectable; }
    void setMinPhotoWidthSelectable(long width) { m_minPhotoWidthSelectable = width; }
    long minPhotoHeightSelectable() const { return m_minPhotoHeightSelectable; }
    void setMinPhotoHeightSelectable(long height) { m_minPhotoHeightSelectable = height; }
    bool hideWhenCanNotSelect() const { return m_hideWhenCanNotSelect; }
    void setHideWhenCanNotSelect(bool hide) { m_hideWhenCanNotSelect = hide; }
    bool isSelectOriginalPhoto() const { return m_isSelectOriginalPhoto; }
    void setIsSelectOriginalPhoto(bool original) { m_isSelectOriginalPhoto = original; }
    bool originImageOnly() const { return m_originImageOnly; }
    void setOriginImageOnly(bool only) { m_originImageOnly = only; }
    // Read by exports on the library's queues too, so kept under the lock.
    Ref<TGGalleryOption> option() const;
    void setOption(Ref<TGGalleryOption> option);
    Ref<uikit::UIImage> originalEditImage() const { return m_originalEditImage; }
    void setOriginalEditImage(Ref<uikit::UIImage> image) { m_originalEditImage = std::move(image); }

    // The crop handlers: set by the gallery and the camera; the crop step takes the success and
    // failure handlers (none is left) and calls them, and calls the cancel handler as it is.
    using CropSuccess = CropHandler<Ref<uikit::UIImage>>::Function;
    using CropFail = CropHandler<Ref<foundation::NSError>>::Function;
    using CropCancel = CropHandler<Ref<NSObject>>::Function;
    CropSuccess cropSuccessCallback() const { return m_cropSuccess.get(); }
    void setCropSuccessCallback(CropSuccess handler) { m_cropSuccess.set(std::move(handler)); }
    CropSuccess takeCropSuccessCallback() { return m_cropSuccess.take(); }
    CropFail cropFailCallback() const { return m_cropFail.get(); }
    void setCropFailCallback(CropFail handler) { m_cropFail.set(std::move(handler)); }
    CropFail takeCropFailCallback() { return m_cropFail.take(); }
    CropCancel cropCancelCallback() const { return m_cropCancel.get(); }
    void setCropCancelCallback(CropCancel handler) { m_cropCancel.set(std::move(handler)); }

    QNPKImageManager() = default;

    static void reset();

private:
    // The export of a movie file under the name made from the library file name.
    void exportVideoNamed(Ref<avfoundation::AVURLAsset> asset, std::string const& libraryFilename, ExportSuccess success,
        ExportFailure failure);

    mutable std::mutex m_mutex;
    std::string m_filename;
    JTPathContext m_pathContext;
    Weak<NSObject> m_pickerDelegate;
    bool m_shouldFixOrientation { false };
    double m_photoPreviewMaxWidth { 0 };
    double m_photoWidth { 0 };
    long m_columnNumber { 0 };
    bool m_sortAscendingByModificationDate { false };
    long m_minPhotoWidthSelectable { 0 };
    long m_minPhotoHeightSelectable { 0 };
    bool m_hideWhenCanNotSelect { false };
    bool m_isSelectOriginalPhoto { false };
    bool m_originImageOnly { false };
    Ref<TGGalleryOption> m_option;
    Ref<uikit::UIImage> m_originalEditImage;
    CropHandler<Ref<uikit::UIImage>> m_cropSuccess;
    CropHandler<Ref<foundation::NSError>> m_cropFail;
    CropHandler<Ref<NSObject>> m_cropCancel;
};

}
