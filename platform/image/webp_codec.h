#pragma once

// Still WebP pictures through libwebp, as straight RGBA (animations are not read). Pure functions, safe from any thread.

#include "platform/foundation/error.h"
#include "platform/image/tgz_bitmap.h"

#include <cstdint>
#include <span>

// Fails, before allocating, for more than maxPixels pixels.
foundation::ErrorOr<TGZBitmap> TGZDecodeWebP(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels);
