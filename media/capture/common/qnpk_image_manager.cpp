/*
 * Implements the shared manager, its selector table, the screen-metric setters, the option with
 * its path context, authorization, and the duration and size text tables. manager() creates the
 * one instance lazily under g_sharedMutex and configures PickerScreenMetrics from the main screen.
 * reset() drops that instance and resets the metrics, so the next manager() call builds and
 * configures both again. Width and column setters store their value and also push it into the
 * shared PickerScreenMetrics, which the grid thumbnail size is read from.
 */
#include "media/capture/common/qnpk_image_manager.h"

#include "media/capture/common/picker_screen_metrics.h"
#include "platform/dispatch/queue.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/block.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/ph_photo_library.h"
#include "platform/dispatch/main_loop.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"

#include <cstdio>

namespace media {

OBJC_DEFINE_CLASS(QNPKImageManager)

namespace {

// The instance lives in a function-local static; manager() fills it on first use and reset()
// clears it back to null.
Ref<QNPKImageManager>& sharedManager()
{
    static Ref<QNPKImageManager> instance;
    return instance;
}

// Guards the shared instance, so manager() and reset() never race on it.
std::mutex g_sharedMutex;

// Each value goes straight to snprintf, so it must match its conversion: a long for %ld and a
// double for %f. The 64-byte buffer is far more than these formats need.
template<class... A>
std::string formatted(char const* format, A... values)
{
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}

// Maps each selector to a member function. Every colon in a selector stands for one argument of
// the bound function.
void QNPKImageManager::defineMethods(objc::ClassBuilder<QNPKImageManager>& b)
{
    b.classMethod("manager", &QNPKImageManager::manager);
    b.classMethod("authorizationStatus", &QNPKImageManager::authorizationStatus);
    b.method("configPKScreenWidth", &QNPKImageManager::configPKScreenWidth);
    b.property("photoWidth", &QNPKImageManager::photoWidth, &QNPKImageManager::setPhotoWidth);
    b.property("columnNumber", &QNPKImageManager::columnNumber, &QNPKImageManager::setColumnNumber);
    b.method("authorizationStatusAuthorized", &QNPKImageManager::authorizationStatusAuthorized);
    b.method("requestAuthorizationWithCompletion:", &QNPKImageManager::requestAuthorizationWithCompletion);
    b.method("getCameraRollAlbum:allowPickingImage:needFetchAssets:completion:", &QNPKImageManager::getCameraRollAlbum);
    b.method("getAllAlbums:allowPickingImage:needFetchAssets:completion:", &QNPKImageManager::getAllAlbums);
    b.method("getAssetsFromFetchResult:completion:", &QNPKImageManager::getAssetsFromFetchResult);
    b.method("getAssetsFromFetchResult:allowPickingVideo:allowPickingImage:completion:",
        &QNPKImageManager::getAssetsFromFetchResultAllowPickingVideoAllowPickingImage);
    b.method("assetModelWithAsset:allowPickingVideo:allowPickingImage:", &QNPKImageManager::assetModelWithAsset);
    b.method("getAssetType:", &QNPKImageManager::getAssetType);
    b.method("modelWithResult:name:isCameraRoll:needFetchAssets:", &QNPKImageManager::modelWithResult);
    b.method("isCameraRollAlbum:", &QNPKImageManager::isCameraRollAlbum);
    b.method("isAssetsArray:containAsset:", &QNPKImageManager::isAssetsArrayContainAsset);
    b.method("getAssetIdentifier:", &QNPKImageManager::getAssetIdentifier);
    b.method("photoSizeWithAsset:", &QNPKImageManager::photoSizeWithAsset);
    b.method("isPhotoSelectableWithAsset:", &QNPKImageManager::isPhotoSelectableWithAsset);
    b.classMethod("getNewTimeFromDurationSecond:", &QNPKImageManager::getNewTimeFromDurationSecond);
    b.classMethod("getBytesFromDataLength:", &QNPKImageManager::getBytesFromDataLength);
    b.method("getPhotoWithAsset:photoWidth:completion:progressHandler:networkAccessAllowed:",
        &QNPKImageManager::getPhotoWithAssetPhotoWidthCompletionProgressHandlerNetworkAccessAllowed);
    b.method("getPhotoWithAsset:completion:", &QNPKImageManager::getPhotoWithAssetCompletion);
    b.method("getPhotoWithAsset:photoWidth:completion:", &QNPKImageManager::getPhotoWithAssetPhotoWidthCompletion);
    b.method("getPhotoWithAsset:completion:progressHandler:networkAccessAllowed:",
        &QNPKImageManager::getPhotoWithAssetCompletionProgressHandlerNetworkAccessAllowed);
    b.method("getPostImageWithAlbumModel:completion:", &QNPKImageManager::getPostImageWithAlbumModel);
    b.method("getOriginalPhotoWithAsset:newCompletion:", &QNPKImageManager::getOriginalPhotoWithAssetNewCompletion);
    b.method("getOriginalPhotoDataWithAsset:completion:", &QNPKImageManager::getOriginalPhotoDataWithAsset);
    b.method("requestImageDataForAsset:completion:progressHandler:", &QNPKImageManager::requestImageDataForAsset);
    b.method("getPhotosBytesWithArray:completion:", &QNPKImageManager::getPhotosBytesWithArray);
    b.method("fixOrientation:", &QNPKImageManager::fixOrientation);
    b.classMethod("scaleImage:toSize:", &QNPKImageManager::scaleImageToSize);
    b.property("pickerDelegate", &QNPKImageManager::pickerDelegate, &QNPKImageManager::setPickerDelegate);
    b.property("shouldFixOrientation", &QNPKImageManager::shouldFixOrientation, &QNPKImageManager::setShouldFixOrientation);
    b.property("photoPreviewMaxWidth", &QNPKImageManager::photoPreviewMaxWidth, &QNPKImageManager::setPhotoPreviewMaxWidth);
    b.property("sortAscendingByModificationDate", &QNPKImageManager::sortAscendingByModificationDate,
        &QNPKImageManager::setSortAscendingByModificationDate);
    b.property("minPhotoWidthSelectable", &QNPKImageManager::minPhotoWidthSelectable, &QNPKImageManager::setMinPhotoWidthSelectable);
    b.property("minPhotoHeightSelectable", &QNPKImageManager::minPhotoHeightSelectable, &QNPKImageManager::setMinPhotoHeightSelectable);
    b.property("hideWhenCanNotSelect", &QNPKImageManager::hideWhenCanNotSelect, &QNPKImageManager::setHideWhenCanNotSelect);
    b.property("isSelectOriginalPhoto", &QNPKImageManager::isSelectOriginalPhoto, &QNPKImageManager::setIsSelectOriginalPhoto);
    b.property("originImageOnly", &QNPKImageManager::originImageOnly, &QNPKImageManager::setOriginImageOnly);
    b.property("option", &QNPKImageManager::option, &QNPKImageManager::setOption);
    b.property("filename", &QNPKImageManager::filename, &QNPKImageManager::setFilename);
    b.method("getVideoWithAsset:completion:", &QNPKImageManager::getVideoWithAssetCompletion);
    b.method("getVideoWithAsset:progressHandler:completion:", &QNPKImageManager::getVideoWithAssetProgressHandlerCompletion);
    b.method("getVideoOutputPathWithAsset:presetName:success:failure:", &QNPKImageManager::getVideoOutputPathWithAssetPresetNameSuccessFailure);
    b.method("getVideoOutputPathWithAsset:success:failure:", &QNPKImageManager::getVideoOutputPathWithAssetSuccessFailure);
    b.method("convertAVCompositionToAvasset:completion:", &QNPKImageManager::convertAVCompositionToAvasset);
    b.method("qnExportAssetVideo:success:failure:", &QNPKImageManager::qnExportAssetVideoSuccessFailure);
    b.method("savePhotoWithImage:completion:", &QNPKImageManager::savePhotoWithImageCompletion);
    b.method("savePhotoWithImage:assetCompletion:", &QNPKImageManager::savePhotoWithImageAssetCompletion);
    b.property("originalEditImage", &QNPKImageManager::originalEditImage, &QNPKImageManager::setOriginalEditImage);
    b.property("cropSuccessCallback", &QNPKImageManager::cropSuccessCallback, &QNPKImageManager::setCropSuccessCallback);
    b.property("cropFailCallback", &QNPKImageManager::cropFailCallback, &QNPKImageManager::setCropFailCallback);
    b.property("cropCancelCallback", &QNPKImageManager::cropCancelCallback, &QNPKImageManager::setCropCancelCallback);
}

Ref<QNPKImageManager> QNPKImageManager::manager()
{
    // The lock is held across both creation and configuration, so two callers arriving first at
    // the same moment still get one configured instance.
    std::lock_guard guard(g_sharedMutex);
    auto& instance = sharedManager();
    if (!instance) {
        instance = objc::make<QNPKImageManager>();
        instance->configPKScreenWidth();
    }
    return instance;
}

void QNPKImageManager::reset()
{
    {
        std::lock_guard guard(g_sharedMutex);
        // The inner block releases g_sharedMutex before the metrics are reset, so that reset never
        // runs under the instance lock.
        sharedManager() = nullptr;
    }
    PickerScreenMetrics::reset();
}

Ref<TGGalleryOption> QNPKImageManager::option() const
{
    // m_mutex is needed because exports read the option on the library's queues while the screens
    // set it on the main thread.
    std::lock_guard guard(m_mutex);
    return m_option;
}

void QNPKImageManager::setOption(Ref<TGGalleryOption> option)
{
    {
        std::lock_guard guard(m_mutex);
        m_option = std::move(option);
    }
    // The option belongs to a call of the app in front; its save path is read in that app.
    if (!dispatch::MainLoop::main().isMainThread())
        return;
    // Any of the core, the app manager or the active app may be null. In that case the path
    // context is left unchanged.
    auto core = TMBCore::Instance();
    auto apps = core ? core->appManager() : nullptr;
    if (auto app = apps ? apps->activeApp() : nullptr)
        setPathContext(app->pathContext());
}

// Configures the metrics from the main screen's bounds width.
void QNPKImageManager::configPKScreenWidth() { PickerScreenMetrics::shared().configure(uikit::UIScreen::mainScreen()->bounds().size.width); }

void QNPKImageManager::setPhotoWidth(double width)
{
    m_photoWidth = width;
    // The metrics receive half the photo width; for example, 750 gives a screen width of 375.
    PickerScreenMetrics::shared().setScreenWidth(width / 2);
}

void QNPKImageManager::setColumnNumber(long columns)
{
    // The metrics are reconfigured from the main screen before the column count is applied, so the
    // columns are set on top of that configuration.
    configPKScreenWidth();
    m_columnNumber = columns;
    PickerScreenMetrics::shared().setColumns(columns);
}

CGSize QNPKImageManager::gridThumbnailSize() const
{
    // The thumbnail is square, with the side taken from the metrics.
    double const side = PickerScreenMetrics::shared().thumbnailSide();
    return { side, side };
}

long QNPKImageManager::authorizationStatus() { return photos::PHPhotoLibrary::authorizationStatus(); }

bool QNPKImageManager::authorizationStatusAuthorized()
{
    // The status is read before any request is made. A NotDetermined status starts the prompt
    // without a completion, and this call still answers false.
    auto const status = authorizationStatus();
    if (status == photos::PHAuthorizationStatusNotDetermined)
        requestAuthorizationWithCompletion(nullptr);
    // Every status other than Authorized, including the one just being requested, gives false.
    return status == photos::PHAuthorizationStatusAuthorized;
}

void QNPKImageManager::requestAuthorizationWithCompletion(std::function<void()> completion)
{
    // The device's prompt lives on the main thread; the answer comes on the library's queue.
    photos::PHPhotoLibrary::requestAuthorization([completion = std::move(completion)](long) {
        // The status passed to the callback is ignored; a non-null completion is simply posted to
        // the main queue.
        if (completion)
            dispatch::mainQueue().async(completion);
    });
}

std::string QNPKImageManager::getNewTimeFromDurationSecond(long seconds)
{
    // For example, 5 gives "0:05" and 42 gives "0:42".
    if (seconds < 10)
        return formatted("0:0%ld", seconds);
    if (seconds < 60)
        return formatted("0:%ld", seconds);
    // For example, 125 gives 2 and 5, hence "2:05"; 600 gives 10 and 0, hence "10:00".
    long const minutes = seconds / 60, rest = seconds % 60;
    return rest > 9 ? formatted("%ld:%ld", minutes, rest) : formatted("%ld:0%ld", minutes, rest);
}

std::string QNPKImageManager::getBytesFromDataLength(long bytes)
{
    // The megabyte branch divides in whole kilobytes first. For example, 2000000 gives 1953, then
    // 1.907, hence "1.9M", and 104858 gives 102, hence "0.1M".
    if (bytes >= 104858)
        return formatted("%0.1fM", double(bytes / 1024) / 1024.0);
    // For example, 5000 gives 4.88, hence "5K", and 104857 gives "102K". Anything under 1024, such
    // as 500, gives "500B".
    if (bytes >= 1024)
        return formatted("%0.0fK", double(bytes) / 1024.0);
    return formatted("%ldB", bytes);
}

}
