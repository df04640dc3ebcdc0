#pragma once

// GIF through giflib: the first frame, laid on a transparent screen of the file's size, as
// straight RGBA. Pure functions, safe from any thread.

#include "platform/foundation/error.h"
#include "platform/image/tgz_bitmap.h"

#include <cstdint>
#include <span>

// Fails, before allocating, when the screen has more than maxPixels pixels.
foundation::ErrorOr<TGZBitmap> TGZDecodeGIF(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels);
