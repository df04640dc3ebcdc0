#pragma once

// What the phone's photo library holds (the device's "photos", host/device_setup.h): its
// assets, oldest first, one object each for the library's life. A run starts from the
// device's folder: each file the image layer or FFmpeg reads is an asset, with the facts of
// asset_file_facts.h; the folder's library.json may name an asset's "filename", "created"
// (ISO 8601), "subtypes" and "cloud" (below); its collections and the subset that limited access
// shows are library_collections.h's and "limited" (file names). Assets the run adds are copied into the sandbox's
// Library/Device/Photos/, where assets.json lists all assets when the run ends.
//
// Threading: any thread; every member takes the store's lock, and what it answers are
// immutable assets.

#include "platform/foundation/error.h"
#include "platform/photos/ph_asset.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace photos {

class PHAssetCollection;
class PHCollection;

// An asset kept in the cloud library only, from library.json's "cloud": {"progress": [0.5, 1],
// "every": 0.5, "fails": 1, "inCloudValue": false}: a download reports each progress value, one
// every `every` seconds of the main loop's clock, and the first `fails` downloads fail after
// their first report. A request that may not download gets the in-cloud key with
// `inCloudValue`: phones have been seen to give it false, so callers must go by its presence.
struct CloudCopy {
    std::vector<double> progress { 1.0 };
    double every { 0.5 };
    int fails { 0 };
    bool inCloudValue { true };
};

// A cloud asset's resources download apart, as on a phone: a video's picture (what image
// requests deliver) and its movie (what video requests deliver) are each fetched on their own,
// each with the entry's progress and failures. A photo has only its picture.
enum class CloudResource { picture, movie };

// An asset to add: a file to copy (or bytes to write) and the kind it must be.
struct NewAsset {
    std::string localIdentifier;
    PHAssetMediaType expected { PHAssetMediaTypeImage };
    std::filesystem::path source;
    // Written instead of copying a source when there is none; named by `extension`.
    std::vector<std::uint8_t> bytes;
    std::string extension;
    // Seconds since 1970; unset: when it is added.
    std::optional<double> created;
};

// An image in memory is stored as a JPEG of this quality, as a camera keeps its photos.
inline constexpr double kStoredImageQuality = 0.9;

// A fresh asset's local identifier: "UUID/L0/001".
std::string newLocalIdentifier();

class PhotoLibraryStore {
public:
    static PhotoLibraryStore& shared();

    // Starts the library from the folder's assets (nothing for an empty path). Answers a line
    // for each file that is no asset and each library.json entry that was not used.
    std::vector<std::string> seed(std::filesystem::path const& folder);

    // Every asset, oldest first.
    std::vector<Ref<PHAsset>> assets() const;
    Ref<PHAsset> assetWithLocalIdentifier(std::string const& identifier) const;

    // What fetches show: every asset, or while the photos permission is limited those of the
    // limited selection; oldest first.
    std::vector<Ref<PHAsset>> visibleAssets() const;
    // The album's assets that fetches show, oldest first.
    std::vector<Ref<PHAsset>> assetsIn(PHAssetCollection const&) const;
    // The top-level collections, the camera roll first.
    std::vector<Ref<PHCollection>> collections() const;

    // Local identifiers of what limited access shows; the user's choice replaces it.
    std::vector<std::string> limitedSelection() const;
    void setLimitedSelection(std::vector<std::string> identifiers);

    // Nothing for a resource on the device.
    std::optional<CloudCopy> cloudCopy(std::string const& identifier, CloudResource resource) const;
    // One download of a cloud resource: false while its downloads still fail (one fewer from
    // now), true when it succeeds, and the resource is on the device from then on.
    bool download(std::string const& identifier, CloudResource resource);

    // All or none: a file that is not of its kind, or cannot be copied, adds nothing and
    // leaves no file behind.
    foundation::ErrorOr<std::vector<Ref<PHAsset>>> add(std::vector<NewAsset> assets);

    // The sandbox's Library/Device/Photos/.
    static std::filesystem::path runFolder();
    // assets.json in the run folder: [{"id", "filename", "type", "width", "height",
    // "duration", "created", "file", "albums"}], oldest first; "file" relative to the sandbox
    // for what the run added, absolute for the device's own files.
    foundation::ErrorOr<void> writeAssetList() const;

    // A fresh process's empty library.
    static void reset();

private:
    void insert(Ref<PHAsset> asset);
    foundation::ErrorOr<Ref<PHAsset>> store(NewAsset const& asset, unsigned number);

    mutable std::mutex m_mutex;
    std::vector<Ref<PHAsset>> m_assets;
    mutable std::vector<Ref<PHCollection>> m_collections;
    std::vector<std::string> m_limited;
    std::map<std::pair<std::string, CloudResource>, CloudCopy> m_cloud;
    // Names the next added file: IMG_0001, IMG_0002, ...
    unsigned m_added { 0 };
};

// The error domain of the library's refusals (PHPhotosErrorDomain) and its codes.
inline constexpr char kPHPhotosErrorDomain[] = "PHPhotosErrorDomain";
enum PHPhotosError : std::int64_t {
    PHPhotosErrorInvalid = -1,
    PHPhotosErrorAccessUserDenied = 3311,
    PHPhotosErrorInvalidResource = 3302,
    PHPhotosErrorNetworkError = 3169,
};

}
