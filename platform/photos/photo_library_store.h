#pragma once

// What the phone's photo library holds (the device's "photos", host/device_setup.h): its
// assets, oldest first, one object each for the library's life. A run starts from the
// device's folder: each file the image layer or FFmpeg reads is an asset, with the facts of
// asset_file_facts.h; the folder's library.json may name an asset's "filename", "created"
// (ISO 8601) and "subtypes". Assets the run adds are copied into the sandbox's
// Library/Device/Photos/, where assets.json lists all assets when the run ends.
//
// Threading: any thread; every member takes the store's lock, and what it answers are
// immutable assets.

#include "platform/foundation/error.h"
#include "platform/photos/ph_asset.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace photos {

// An asset to add: a file to copy (or bytes to write) and the kind it must be.
struct NewAsset {
    std::string localIdentifier;
    PHAssetMediaType expected { PHAssetMediaTypeImage };
    std::filesystem::path source;
    // Written instead of copying a source when there is none; named by `extension`.
    std::vector<std::uint8_t> bytes;
    std::string extension;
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

    std::vector<Ref<PHAsset>> assets() const;
    Ref<PHAsset> assetWithLocalIdentifier(std::string const& identifier) const;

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
    // Names the next added file: IMG_0001, IMG_0002, ...
    unsigned m_added { 0 };
};

// The error domain of the library's refusals (PHPhotosErrorDomain) and its codes.
inline constexpr char kPHPhotosErrorDomain[] = "PHPhotosErrorDomain";
enum PHPhotosError : std::int64_t {
    PHPhotosErrorInvalid = -1,
    PHPhotosErrorAccessUserDenied = 3311,
    PHPhotosErrorInvalidResource = 3302,
};

}
