#pragma once

// Reading the pictures image compression accepts (JPEG and PNG; other formats are not
// loaded) and writing its two output formats. Pure functions, safe from any thread.

#include "platform/image/tgz_bitmap.h"
#include "platform/foundation/error.h"
#include "runtime/net/image_format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct TGZImageHeader {
    QNImageFormat format { QNImageFormatUndefined };
    // As stored, before the orientation is applied.
    int width { 0 };
    int height { 0 };
    // What makes the stored picture upright (JPEG's EXIF orientation; PNG is always upright).
    TGZTransform orientation { TGZTransform::identity };

    int uprightWidth() const { return TGZTransformSwapsAxes(orientation) ? height : width; }
    int uprightHeight() const { return TGZTransformSwapsAxes(orientation) ? width : height; }
};

std::optional<TGZImageHeader> TGZReadImageHeader(std::span<std::uint8_t const> bytes);

// The stored picture at width x height (at most its stored size), refusing before any
// allocation a decode of more than maxPixels pixels.
foundation::ErrorOr<TGZBitmap> TGZDecodeImage(std::span<std::uint8_t const> bytes, TGZImageHeader const&, int width,
    int height, std::uint64_t maxPixels);

enum class TGZOutputFormat : std::int32_t { jpeg = 0, png = 1 };

// JPEG quality 0.001 to 1, as the platform takes it; PNG ignores it.
std::optional<std::vector<std::uint8_t>> TGZEncodeImage(TGZBitmap const&, TGZOutputFormat, double quality);
