#pragma once

// What the photo library knows of a file it holds: its kind, its size as shown, its length and
// when it was taken. Pictures are read by the image layer (a JPEG's header and EXIF only, its
// orientation applied to the size; a HEIF's boxes only, its rotation and crop applied, through
// the media module's decoder), everything else by FFmpeg (the display matrix applied); the date
// is the EXIF date of a JPEG, the container's creation time, or else the file's modification
// time. Pure functions, safe from any thread.

#include <filesystem>
#include <optional>
#include <string>

namespace photos {

// PHAssetMediaType.
enum PHAssetMediaType : long {
    PHAssetMediaTypeUnknown = 0,
    PHAssetMediaTypeImage = 1,
    PHAssetMediaTypeVideo = 2,
    PHAssetMediaTypeAudio = 3,
};

struct AssetFileFacts {
    PHAssetMediaType mediaType { PHAssetMediaTypeUnknown };
    long pixelWidth { 0 };
    long pixelHeight { 0 };
    // Seconds; 0 for a picture.
    double duration { 0 };
    // Seconds since 1970.
    double created { 0 };
    // The uniform type the contents tell ("public.heic" or "public.heif" for a HEIF picture,
    // whatever its name); empty where the file's name tells it (uniformTypeOfFilename).
    std::string uniformType;
};

// Nothing when neither the image layer nor FFmpeg reads the file.
std::optional<AssetFileFacts> readAssetFileFacts(std::filesystem::path const& file);

// The uniform type of a file name's extension (any case): "public.jpeg", "public.png",
// "public.heic", "com.compuserve.gif", "com.apple.quicktime-movie", "public.mpeg-4"; others
// "public.data".
std::string uniformTypeOfFilename(std::string const& filename);

}
