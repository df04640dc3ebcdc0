/*
 * PHAsset's fetches each take a list of assets from the shared PhotoLibraryStore: an album's
 * assets, or the visible ones narrowed to some identifiers. They pass the list through
 * PHFetchOptions::applied and wrap what it keeps in a PHFetchResult.
 */
#include "platform/foundation/ns_string.h"
#include "platform/photos/ph_asset.h"
#include "platform/photos/ph_collection.h"
#include "platform/photos/ph_fetch_options.h"
#include "platform/photos/ph_fetch_result.h"
#include "platform/photos/photo_library_store.h"

#include <algorithm>

namespace photos {

Ref<PHFetchResult> PHAsset::fetchAssetsInAssetCollectionOptions(Ref<NSObject> collection, Ref<PHFetchOptions> options)
{
    auto const* album = dynamic_cast<PHAssetCollection const*>(collection.get());
    // An object that is not an album, null included, finds nothing rather than failing.
    if (!album)
        return PHFetchResult::create({});
    return PHFetchResult::of(PHFetchOptions::applied(options.get(), PhotoLibraryStore::shared().assetsIn(*album)));
}

Ref<PHFetchResult> PHAsset::fetchAssetsWithOptions(Ref<PHFetchOptions> options)
{
    return PHFetchResult::of(PHFetchOptions::applied(options.get(), PhotoLibraryStore::shared().visibleAssets()));
}

Ref<PHFetchResult> PHAsset::fetchAssetsWithLocalIdentifiersOptions(Ref<foundation::NSArray> identifiers, Ref<PHFetchOptions> options)
{
    std::vector<std::string> wanted;
    // A null array leaves no wanted identifiers, so every asset is erased and the result is empty.
    for (unsigned long i = 0; identifiers && i < identifiers->count(); ++i)
        wanted.push_back(identifiers->objectAtIndex(i)->description());
    auto shown = PhotoLibraryStore::shared().visibleAssets();
    // The result keeps the visible assets' order, not the order of the identifiers; an identifier
    // that is not shown, or is given twice, adds nothing.
    std::erase_if(shown, [&](auto const& asset) { return std::find(wanted.begin(), wanted.end(), asset->localIdentifier()) == wanted.end(); });
    return PHFetchResult::of(PHFetchOptions::applied(options.get(), std::move(shown)));
}

}
