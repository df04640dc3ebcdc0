#pragma once

// The photo library's collections: albums of assets (PHAssetCollection) and folders of
// collections (PHCollectionList), both PHCollection, made from library.json when the library is
// seeded (library_collections.h) and kept, one object each, for the library's life. An album's
// assets are looked up in the library at each fetch, so they follow what access shows.
// Immutable; safe to share between threads.

#include "platform/foundation/ns_array.h"
#include "platform/objc/object.h"
#include "platform/photos/ph_fetch_options.h"
#include "platform/photos/ph_fetch_result.h"

#include <optional>
#include <string>
#include <vector>

namespace photos {

enum PHAssetCollectionType : long {
    PHAssetCollectionTypeAlbum = 1,
    PHAssetCollectionTypeSmartAlbum = 2,
};

// The subtypes library.json may give (others are taken as they are).
enum PHAssetCollectionSubtype : long {
    PHAssetCollectionSubtypeAlbumRegular = 2,
    PHAssetCollectionSubtypeAlbumSyncedAlbum = 5,
    PHAssetCollectionSubtypeAlbumMyPhotoStream = 100,
    PHAssetCollectionSubtypeAlbumCloudShared = 101,
    PHAssetCollectionSubtypeSmartAlbumGeneric = 200,
    PHAssetCollectionSubtypeSmartAlbumVideos = 202,
    PHAssetCollectionSubtypeSmartAlbumFavorites = 203,
    PHAssetCollectionSubtypeSmartAlbumAllHidden = 205,
    PHAssetCollectionSubtypeSmartAlbumUserLibrary = 209,
    // The recently deleted album, which the platform does not name.
    PHAssetCollectionSubtypeSmartAlbumRecentlyDeleted = 1000000201,
    PHAssetCollectionSubtypeAny = 0x7fffffffffffffff,
};

class PHCollection : public NSObject {
    OBJC_CLASS(PHCollection, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PHCollection>&);

    // "fetchTopLevelUserCollectionsWithOptions:": the user's albums and folders outside any
    // folder, in library.json's order. The options are not applied to collections.
    static Ref<PHFetchResult> fetchTopLevelUserCollectionsWithOptions(Ref<PHFetchOptions> options);
    // "fetchCollectionsInCollectionList:options:".
    static Ref<PHFetchResult> fetchCollectionsInCollectionListOptions(Ref<NSObject> list, Ref<PHFetchOptions> options);

    PHCollection() = default;

    std::string const& localIdentifier() const { return m_localIdentifier; }
    std::string const& localizedTitle() const { return m_localizedTitle; }

protected:
    std::string m_localIdentifier;
    std::string m_localizedTitle;
};

class PHAssetCollection : public PHCollection {
    OBJC_CLASS(PHAssetCollection, PHCollection)
public:
    static void defineMethods(objc::ClassBuilder<PHAssetCollection>&);

    struct Record {
        std::string title;
        long subtype { PHAssetCollectionSubtypeAlbumRegular };
        // Local identifiers of its assets; ignored for an album of every asset.
        std::vector<std::string> assets;
        bool everyAsset { false };
        // What the library estimates, when library.json says; else the assets shown.
        std::optional<long> estimatedAssetCount;
    };
    static Ref<PHAssetCollection> create(Record record);

    // "fetchAssetCollectionsWithType:subtype:options:": every album of the type and subtype
    // (PHAssetCollectionSubtypeAny for all), folders' albums included, in library.json's order.
    static Ref<PHFetchResult> fetchAssetCollectionsWithTypeSubtypeOptions(long type, long subtype, Ref<PHFetchOptions> options);

    PHAssetCollection() = default;

    // Smart albums are those of the smart subtypes (200 to 299, and the recently deleted one).
    long assetCollectionType() const;
    long assetCollectionSubtype() const { return m_record.subtype; }
    long estimatedAssetCount() const;
    Record const& record() const { return m_record; }

private:
    Record m_record;
};

class PHCollectionList : public PHCollection {
    OBJC_CLASS(PHCollectionList, PHCollection)
public:
    static void defineMethods(objc::ClassBuilder<PHCollectionList>&);

    static Ref<PHCollectionList> create(std::string title, std::vector<Ref<PHCollection>> collections);

    PHCollectionList() = default;

    std::vector<Ref<PHCollection>> const& collections() const { return m_collections; }

private:
    std::vector<Ref<PHCollection>> m_collections;
};

}
