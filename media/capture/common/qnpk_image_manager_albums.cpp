/*
 * Turns photo library queries into the picker's album and item models. fetchOptions builds one
 * type filter and sort order, shared by every item query in a call. getCameraRollAlbum answers the
 * first non-empty user-library smart album. getAllAlbums walks five collection fetches, drops
 * albums that are empty, vetoed, hidden or recently deleted, and puts camera-roll ones first.
 * Items go through assetModelWithAsset, which applies the delegate's veto, the allowed types and
 * the minimum size before it builds a model with duration text. Every completion runs
 * synchronously, before its method returns.
 */
#include "media/capture/common/qnpk_image_manager.h"

#include "media/capture/common/qnpk_image_picker_config.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_sort_descriptor.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "platform/photos/ph_fetch_options.h"

#include <cmath>
#include <cstdio>

namespace media {

namespace {

using photos::PHAssetCollection;
using photos::PHFetchResult;

// Optional picker-delegate selectors. They are sent only when the delegate answers
// respondsToSelector for them.
constexpr char kIsAlbumCanSelect[] = "isAlbumCanSelect:result:";
constexpr char kIsAssetCanSelect[] = "isAssetCanSelect:";

// With sortAscending set, no sort descriptor is added and the library's default order stays.
// Otherwise items come newest creationDate first, whatever the caller's field name suggests.
Ref<photos::PHFetchOptions> fetchOptions(bool allowPickingVideo, bool allowPickingImage, bool sortAscending)
{
    auto options = objc::make<photos::PHFetchOptions>();
    // With neither allowed, videos win.
    long const type = !allowPickingImage ? photos::PHAssetMediaTypeVideo : !allowPickingVideo ? photos::PHAssetMediaTypeImage : 0;
    // A type of 0 adds no predicate, so every media type is fetched, audio included.
    if (type)
        options->setPredicate(foundation::NSPredicate::predicateWithFormatArgumentArray("mediaType == %ld",
            foundation::NSArray::create({ foundation::NSNumber::numberWithLongLong(type) })));
    if (!sortAscending)
        options->setSortDescriptors(foundation::NSArray::create({ foundation::NSSortDescriptor::sortDescriptorWithKeyAscending("creationDate", false) }));
    return options;
}

// Hidden and recently deleted smart albums are never shown in the album list.
bool isListed(PHAssetCollection const& album)
{
    auto const subtype = album.assetCollectionSubtype();
    return subtype != photos::PHAssetCollectionSubtypeSmartAlbumAllHidden && subtype != photos::PHAssetCollectionSubtypeSmartAlbumRecentlyDeleted;
}

}

void QNPKImageManager::getCameraRollAlbum(bool allowPickingVideo, bool allowPickingImage, bool needFetchAssets, AlbumCompletion completion)
{
    auto const options = fetchOptions(allowPickingVideo, allowPickingImage, m_sortAscendingByModificationDate);
    // All smart albums are fetched unfiltered; the type filter applies only to the items fetched
    // from each album.
    auto const smart = PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(photos::PHAssetCollectionTypeSmartAlbum,
        photos::PHAssetCollectionSubtypeAny, nullptr);
    for (auto const& object : smart->objects()) {
        auto album = Ref<PHAssetCollection>(dynamic_cast<PHAssetCollection*>(object.get()));
        // The estimate is checked first, so empty albums are skipped without fetching their items.
        if (!album || album->estimatedAssetCount() == 0 || !isCameraRollAlbum(album))
            continue;
        // The filtered result can still hold zero items, for example a video-only pick in a
        // library of photos. That yields a model with a count of 0.
        auto const result = photos::PHAsset::fetchAssetsInAssetCollectionOptions(album, options);
        auto model = modelWithResult(result, album->localizedTitle(), true, needFetchAssets);
        if (completion)
            completion(model);
        // Only the first match is answered. If no album matches, the loop ends and the completion
        // is never called.
        return;
    }
}

void QNPKImageManager::getAllAlbums(bool allowPickingVideo, bool allowPickingImage, bool needFetchAssets, AlbumsCompletion completion)
{
    using namespace photos;
    auto const options = fetchOptions(allowPickingVideo, allowPickingImage, m_sortAscendingByModificationDate);
    // Albums that are not camera roll are listed in this fetch order.
    std::vector<Ref<PHFetchResult>> const fetches {
        PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(PHAssetCollectionTypeAlbum, PHAssetCollectionSubtypeAlbumMyPhotoStream, nullptr),
        PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(PHAssetCollectionTypeSmartAlbum, PHAssetCollectionSubtypeAny, nullptr),
        PHCollection::fetchTopLevelUserCollectionsWithOptions(nullptr),
        PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(PHAssetCollectionTypeAlbum, PHAssetCollectionSubtypeAlbumSyncedAlbum, nullptr),
        PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(PHAssetCollectionTypeAlbum, PHAssetCollectionSubtypeAlbumCloudShared, nullptr),
    };
    auto const delegate = pickerDelegate();
    // The delegate is looked up once per call, not once per album.
    bool const asksDelegate = delegate && delegate->respondsToSelector(kIsAlbumCanSelect);
    std::vector<Ref<NSObject>> albums;
    for (auto const& fetch : fetches) {
        for (auto const& object : fetch->objects()) {
            // An object that is not a PHAssetCollection, such as a folder from the top-level
            // fetch, casts to null and is skipped.
            auto album = Ref<PHAssetCollection>(dynamic_cast<PHAssetCollection*>(object.get()));
            if (!album || album->estimatedAssetCount() == 0)
                continue;
            auto const result = PHAsset::fetchAssetsInAssetCollectionOptions(album, options);
            if (result->count() == 0)
                continue;
            // The delegate is asked before the hidden and deleted filter, so it is also consulted
            // about albums that are dropped afterwards.
            if (asksDelegate && !objc::send<bool>(delegate, kIsAlbumCanSelect, album->localizedTitle(), result))
                continue;
            if (!isListed(*album))
                continue;
            bool const cameraRoll = isCameraRollAlbum(album);
            auto model = modelWithResult(result, album->localizedTitle(), cameraRoll, needFetchAssets);
            // Camera-roll albums go to the front. If there are several, the last one found ends up
            // first.
            albums.insert(cameraRoll ? albums.begin() : albums.end(), model);
        }
    }
    if (completion)
        completion(foundation::NSArray::create(std::move(albums)));
}

void QNPKImageManager::getAssetsFromFetchResult(Ref<PHFetchResult> result, ModelsCompletion completion)
{
    // Uses the shared picker configuration's allow flags.
    auto const config = QNPKImagePickerConfig::sharedInstance();
    getAssetsFromFetchResultAllowPickingVideoAllowPickingImage(result, config->allowPickingVideo(), config->allowPickingImage(), std::move(completion));
}

void QNPKImageManager::getAssetsFromFetchResultAllowPickingVideoAllowPickingImage(Ref<PHFetchResult> result, bool allowPickingVideo,
    bool allowPickingImage, ModelsCompletion completion)
{
    std::vector<Ref<NSObject>> models;
    // A null result yields an empty array, which is still passed to the completion.
    for (auto const& object : result ? result->objects() : std::vector<Ref<NSObject>> {}) {
        // An object that is not a PHAsset casts to null, gets a null model, and is left out.
        if (auto model = assetModelWithAsset(Ref<photos::PHAsset>(dynamic_cast<photos::PHAsset*>(object.get())), allowPickingVideo, allowPickingImage))
            models.push_back(std::move(model));
    }
    if (completion)
        completion(foundation::NSArray::create(std::move(models)));
}

Ref<QNPKAssetModel> QNPKImageManager::assetModelWithAsset(Ref<photos::PHAsset> asset, bool allowPickingVideo, bool allowPickingImage)
{
    if (!asset)
        return nullptr;
    auto const delegate = pickerDelegate();
    if (delegate && delegate->respondsToSelector(kIsAssetCanSelect) && !objc::send<bool>(delegate, kIsAssetCanSelect, asset))
        return nullptr;
    auto const type = getAssetType(asset);
    // Audio passes both type checks whatever the flags say.
    if (type == QNPKAssetMediaTypeVideo && !allowPickingVideo)
        return nullptr;
    if ((type == QNPKAssetMediaTypePhoto || type == QNPKAssetMediaTypeGif) && !allowPickingImage)
        return nullptr;
    // The minimum size is enforced only when hideWhenCanNotSelect is set.
    if (m_hideWhenCanNotSelect && !isPhotoSelectableWithAsset(asset))
        return nullptr;
    long seconds = 0;
    if (type == QNPKAssetMediaTypeVideo) {
        char whole[32];
        // The duration is rounded by printf. For example, 9.6 seconds gives "10", hence "0:10",
        // while non-video items keep 0 and get "0:00".
        std::snprintf(whole, sizeof whole, "%0.0f", asset->duration());
        seconds = std::atol(whole);
    }
    return QNPKAssetModel::modelWithAssetTypeTimeLength(asset, type, getNewTimeFromDurationSecond(seconds));
}

unsigned long QNPKImageManager::getAssetType(Ref<photos::PHAsset> asset) const
{
    // A null asset falls through to default and counts as a photo.
    switch (asset ? asset->mediaType() : photos::PHAssetMediaTypeUnknown) {
    case photos::PHAssetMediaTypeVideo:
        return QNPKAssetMediaTypeVideo;
    case photos::PHAssetMediaTypeAudio:
        return QNPKAssetMediaTypeAudio;
    case photos::PHAssetMediaTypeImage:
        // Case-sensitive, as the library's names are compared.
        return asset->record().filename.ends_with("GIF") ? QNPKAssetMediaTypeGif : QNPKAssetMediaTypePhoto;
    default:
        return QNPKAssetMediaTypePhoto;
    }
}

Ref<QNPKAlbumModel> QNPKImageManager::modelWithResult(Ref<PHFetchResult> result, std::string const& name, bool isCameraRoll, bool needFetchAssets)
{
    auto model = objc::make<QNPKAlbumModel>();
    model->setResultNeedFetchAssets(result, needFetchAssets);
    model->setName(name);
    model->setIsCameraRoll(isCameraRoll);
    // The count comes from the filtered result, and is 0 for a null result.
    model->setCount(result ? static_cast<long>(result->count()) : 0);
    return model;
}

bool QNPKImageManager::isCameraRollAlbum(Ref<PHAssetCollection> collection) const
{
    return collection && collection->assetCollectionSubtype() == photos::PHAssetCollectionSubtypeSmartAlbumUserLibrary;
}

bool QNPKImageManager::isAssetsArrayContainAsset(Ref<foundation::NSArray> assets, Ref<NSObject> asset) const
{
    for (unsigned long i = 0; assets && i < assets->count(); ++i) {
        // Elements are compared with == one at a time; a null array gives false.
        if (assets->objectAtIndex(i) == asset)
            return true;
    }
    return false;
}

std::string QNPKImageManager::getAssetIdentifier(Ref<photos::PHAsset> asset) const { return asset ? asset->localIdentifier() : std::string(); }

CGSize QNPKImageManager::photoSizeWithAsset(Ref<photos::PHAsset> asset) const
{
    return asset ? CGSize { double(asset->pixelWidth()), double(asset->pixelHeight()) } : CGSize {};
}

bool QNPKImageManager::isPhotoSelectableWithAsset(Ref<photos::PHAsset> asset) const
{
    auto const size = photoSizeWithAsset(asset);
    // A null asset measures 0x0, so it passes only when both minimums are 0 or less. For example,
    // with minimums of 100x100, an asset of 80x200 is not selectable.
    return size.width >= double(m_minPhotoWidthSelectable) && size.height >= double(m_minPhotoHeightSelectable);
}

}
