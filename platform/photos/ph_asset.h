#pragma once

// One asset of the photo library: a picture, a video or a sound, with the facts read from its
// file when it was added. The library keeps one object per asset for its life, so assets may
// be compared by identity. Immutable; safe to share between threads.
//
// Fetches (ph_asset_fetches.cpp) find what the library shows (photo_library_store.h
// visibleAssets), on any thread.
//
// Key-value coding: "filename" (the name the asset was added under) and
// "uniformTypeIdentifier" (what its contents tell of a HEIF picture, else from that name's
// extension) answer strings; other keys nil.

#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_date.h"
#include "platform/objc/object.h"
#include "platform/photos/asset_file_facts.h"

#include <filesystem>
#include <string>

namespace photos {

class PHAssetCollection;
class PHFetchOptions;
class PHFetchResult;

// PHAssetMediaSubtype bits (library.json's "subtypes" names them).
enum PHAssetMediaSubtype : unsigned long {
    PHAssetMediaSubtypeNone = 0,
    PHAssetMediaSubtypePhotoPanorama = 1 << 0,
    PHAssetMediaSubtypePhotoHDR = 1 << 1,
    PHAssetMediaSubtypePhotoScreenshot = 1 << 2,
    PHAssetMediaSubtypePhotoLive = 1 << 3,
    PHAssetMediaSubtypePhotoDepthEffect = 1 << 4,
    PHAssetMediaSubtypeVideoStreamed = 1 << 16,
    PHAssetMediaSubtypeVideoHighFrameRate = 1 << 17,
    PHAssetMediaSubtypeVideoTimelapse = 1 << 18,
};

class PHAsset : public NSObject {
    OBJC_CLASS(PHAsset, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PHAsset>&);

    struct Record {
        std::string localIdentifier;
        std::string filename;
        // Where the library keeps its file.
        std::filesystem::path file;
        AssetFileFacts facts;
        unsigned long subtypes { PHAssetMediaSubtypeNone };
    };
    static Ref<PHAsset> create(Record record);

    // "fetchAssetsInAssetCollection:options:"; an empty result for anything but an album.
    static Ref<PHFetchResult> fetchAssetsInAssetCollectionOptions(Ref<NSObject> collection, Ref<PHFetchOptions> options);
    // "fetchAssetsWithOptions:".
    static Ref<PHFetchResult> fetchAssetsWithOptions(Ref<PHFetchOptions> options);
    // "fetchAssetsWithLocalIdentifiers:options:": those shown, in the library's order.
    static Ref<PHFetchResult> fetchAssetsWithLocalIdentifiersOptions(Ref<foundation::NSArray> identifiers, Ref<PHFetchOptions> options);

    PHAsset() = default;

    std::string const& localIdentifier() const { return m_record.localIdentifier; }
    long mediaType() const { return m_record.facts.mediaType; }
    unsigned long mediaSubtypes() const { return m_record.subtypes; }
    long pixelWidth() const { return m_record.facts.pixelWidth; }
    long pixelHeight() const { return m_record.facts.pixelHeight; }
    double duration() const { return m_record.facts.duration; }
    Ref<foundation::NSDate> creationDate() const;
    // What "uniformTypeIdentifier" answers.
    std::string uniformTypeIdentifier() const;

    // "valueForKey:".
    Ref<NSObject> valueForKey(std::string const& key) const;

    Record const& record() const { return m_record; }

private:
    Record m_record;
};

}
