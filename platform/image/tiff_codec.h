#pragma once

// TIFF through libtiff: the first directory as straight RGBA, upright. Pure functions, safe
// from any thread (libtiff's warnings and errors are silenced, not printed).

#include "platform/foundation/error.h"
#include "platform/image/tgz_bitmap.h"

#include <cstdint>
#include <span>

// Fails, before allocating, for more than maxPixels pixels.
foundation::ErrorOr<TGZBitmap> TGZDecodeTIFF(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels);
