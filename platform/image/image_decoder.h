#pragma once

// The one way pictures are read: the format is told from the first bytes (JPEG, PNG, GIF,
// TIFF, WebP, HEIF) and the bytes are decoded upright (a JPEG's EXIF orientation applied, a
// HEIF's rotation, mirror and crop) at their full size, as images in memory hold them: four
// channels (RGBA), a JPEG decoded straight into them; or as stored, with the orientation that
// would turn them upright. A picture of more than maxPixels pixels is refused before its pixels
// are allocated. HEIF is decoded by the media module, reached by name (heif_module.h): its
// first picture loads the module. Pure functions, safe from any thread.

#include "platform/foundation/error.h"
#include "platform/image/tgz_bitmap.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace image {

// HEIF: HEIC photos and the other brands of the format.
enum class Format { unknown, jpeg, png, gif, tiff, webp, heif };

// About 64 megapixels: any photo a phone takes, far below what would exhaust memory.
inline constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 26;

// By signature: the whole magic number of each format, not only its first byte.
Format formatOf(std::span<std::uint8_t const> bytes);

foundation::ErrorOr<TGZBitmap> decode(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels = kMaxPixels);

// The same upright picture with the ICC colour profile the file carries, where the image layer
// reads one (a HEIF's), empty otherwise. A HEIF keeps the channels its decoder gives (RGB unless
// it has alpha), so that a large photo is not widened on its way to an encoder.
struct ProfiledBitmap {
    TGZBitmap bitmap;
    std::vector<std::uint8_t> iccProfile;
};

foundation::ErrorOr<ProfiledBitmap> decodeWithColourProfile(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels = kMaxPixels);

// A picture as it is stored, and how it lies: the EXIF orientation of a JPEG, identity for the
// other formats (a HEIF is stored upright by its decoder).
struct StoredPicture {
    TGZBitmap bitmap;
    TGZTransform orientation { TGZTransform::identity };
};

foundation::ErrorOr<StoredPicture> decodeAsStored(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels = kMaxPixels);

struct DecodedFile {
    // The file's first bytes (up to 16), which tell its format.
    std::vector<std::uint8_t> head;
    foundation::ErrorOr<TGZBitmap> bitmap;
    // What turns the bitmap upright: identity once it is.
    TGZTransform orientation { TGZTransform::identity };
};

// The same from a file, read once: a JPEG is decoded as it is read and never held whole, other
// formats are read whole first. Nothing when the file cannot be opened or read.
std::optional<DecodedFile> decodeFile(std::filesystem::path const&, std::uint64_t maxPixels = kMaxPixels);
// The same with the bitmap as stored.
std::optional<DecodedFile> decodeFileAsStored(std::filesystem::path const&, std::uint64_t maxPixels = kMaxPixels);

}
