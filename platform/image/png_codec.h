#pragma once

// PNG through libpng's simplified interface: any PNG becomes 8-bit sRGB, RGBA when it has
// transparency (an alpha channel or a transparent palette entry), RGB otherwise; 16-bit samples
// are sRGB unless a gamma chunk says otherwise. Pure functions, safe from any thread.

#include "platform/image/tgz_bitmap.h"
#include "platform/foundation/error.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct TGZPNGHeader {
    int width { 0 };
    int height { 0 };
};

std::optional<TGZPNGHeader> TGZReadPNGHeader(std::span<std::uint8_t const> bytes);
// Fails, before allocating, for more than maxPixels pixels.
foundation::ErrorOr<TGZBitmap> TGZDecodePNG(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels);
std::optional<std::vector<std::uint8_t>> TGZEncodePNG(TGZBitmap const&);
