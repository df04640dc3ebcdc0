/*
 * Registers the collection classes' methods and runs their fetches over the shared
 * PhotoLibraryStore's collection tree, where folders (PHCollectionList) hold albums and other
 * folders. The top-level fetch reads only the store's outer list, while the type-and-subtype fetch
 * walks into folders depth first. An album's type is derived from its record's subtype. Its count
 * comes from the record, or else from the store's assets at the moment it is asked.
 */
#include "platform/photos/ph_collection.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "platform/photos/photo_library_store.h"

namespace photos {

OBJC_DEFINE_CLASS(PHCollection)
OBJC_DEFINE_CLASS(PHAssetCollection)
OBJC_DEFINE_CLASS(PHCollectionList)

namespace {

// A folder always counts as the user's; an album counts only when its subtype is not a smart one,
// so smart albums are left out of the top level.
bool isUserCollection(PHCollection const& collection)
{
    auto const* album = dynamic_cast<PHAssetCollection const*>(&collection);
    return !album || album->assetCollectionType() == PHAssetCollectionTypeAlbum;
}

// Walks the tree depth first and appends matches to found in the tree's order; folders are only
// searched, never added. Example: type 2 with subtype 203 finds each album of that subtype, even
// one nested two folders down.
void addAlbums(std::vector<Ref<PHCollection>> const& collections, long type, long subtype, std::vector<Ref<NSObject>>& found)
{
    for (auto const& collection : collections) {
        if (auto const* list = dynamic_cast<PHCollectionList const*>(collection.get())) {
            addAlbums(list->collections(), type, subtype, found);
            continue;
        }
        // Anything that is not a folder is taken to be an album here.
        auto const& album = static_cast<PHAssetCollection const&>(*collection);
        if (album.assetCollectionType() == type && (subtype == PHAssetCollectionSubtypeAny || album.assetCollectionSubtype() == subtype))
            found.push_back(collection);
    }
}

}

void PHCollection::defineMethods(objc::ClassBuilder<PHCollection>& b)
{
    b.classMethod("fetchTopLevelUserCollectionsWithOptions:", &PHCollection::fetchTopLevelUserCollectionsWithOptions);
    b.classMethod("fetchCollectionsInCollectionList:options:", &PHCollection::fetchCollectionsInCollectionListOptions);
    b.method("localIdentifier", &PHCollection::localIdentifier);
    b.method("localizedTitle", &PHCollection::localizedTitle);
}

// The options are ignored, and nested collections are not reached; they come from
// fetchCollectionsInCollectionListOptions.
Ref<PHFetchResult> PHCollection::fetchTopLevelUserCollectionsWithOptions(Ref<PHFetchOptions>)
{
    std::vector<Ref<NSObject>> found;
    for (auto const& collection : PhotoLibraryStore::shared().collections()) {
        if (isUserCollection(*collection))
            found.push_back(collection);
    }
    return PHFetchResult::create(std::move(found));
}

Ref<PHFetchResult> PHCollection::fetchCollectionsInCollectionListOptions(Ref<NSObject> list, Ref<PHFetchOptions>)
{
    auto const* folder = dynamic_cast<PHCollectionList const*>(list.get());
    // Null or a non-folder gives an empty result; a folder gives its direct children unfiltered,
    // albums and folders alike.
    return folder ? PHFetchResult::of(folder->collections()) : PHFetchResult::create({});
}

void PHAssetCollection::defineMethods(objc::ClassBuilder<PHAssetCollection>& b)
{
    b.classMethod("fetchAssetCollectionsWithType:subtype:options:", &PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions);
    b.method("assetCollectionType", &PHAssetCollection::assetCollectionType);
    b.method("assetCollectionSubtype", &PHAssetCollection::assetCollectionSubtype);
    b.method("estimatedAssetCount", &PHAssetCollection::estimatedAssetCount);
}

Ref<PHAssetCollection> PHAssetCollection::create(Record record)
{
    auto album = objc::make<PHAssetCollection>();
    album->m_localIdentifier = newLocalIdentifier();
    // The title is copied before the record is moved into the album, since the move leaves
    // record.title unspecified.
    album->m_localizedTitle = record.title;
    album->m_record = std::move(record);
    return album;
}

Ref<PHFetchResult> PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(long type, long subtype, Ref<PHFetchOptions>)
{
    std::vector<Ref<NSObject>> found;
    addAlbums(PhotoLibraryStore::shared().collections(), type, subtype, found);
    return PHFetchResult::create(std::move(found));
}

long PHAssetCollection::assetCollectionType() const
{
    auto const subtype = m_record.subtype;
    // Example: subtype 209 is smart, while 2 and 101 are not; the recently deleted subtype lies
    // far outside 200 to 299 and is matched on its own.
    bool const smart = (subtype >= PHAssetCollectionSubtypeSmartAlbumGeneric && subtype < 300)
        || subtype == PHAssetCollectionSubtypeSmartAlbumRecentlyDeleted;
    return smart ? PHAssetCollectionTypeSmartAlbum : PHAssetCollectionTypeAlbum;
}

long PHAssetCollection::estimatedAssetCount() const
{
    // A recorded estimate wins, even zero; otherwise the store is asked on each call, so the count
    // follows what is shown now.
    if (m_record.estimatedAssetCount)
        return *m_record.estimatedAssetCount;
    return static_cast<long>(PhotoLibraryStore::shared().assetsIn(*this).size());
}

void PHCollectionList::defineMethods(objc::ClassBuilder<PHCollectionList>&) { }

// Children keep the given order, which the fetches above report as it is.
Ref<PHCollectionList> PHCollectionList::create(std::string title, std::vector<Ref<PHCollection>> collections)
{
    auto list = objc::make<PHCollectionList>();
    list->m_localIdentifier = newLocalIdentifier();
    list->m_localizedTitle = std::move(title);
    list->m_collections = std::move(collections);
    return list;
}

}
