#pragma once

// HEIF pictures through libheif: the primary picture's facts read from the file's boxes alone,
// and the picture decoded as it is shown (libheif applies the rotation, mirror and crop the
// file asks for) to 8-bit RGB, or straight RGBA when it has alpha, deeper samples brought down
// to 8 bits, with the ICC profile the file carries. Pure functions, safe from any thread.

#include "platform/foundation/error.h"
#include "platform/image/heif_module.h"

#include <cstdint>
#include <optional>
#include <span>

namespace heif {

// Nothing when the bytes hold no HEIF picture libheif reads.
std::optional<image::heif_module::HEIFFacts> readFacts(std::span<std::uint8_t const> bytes);

// Refused before the pixels are allocated when the picture has more than maxPixels pixels.
foundation::ErrorOr<image::heif_module::HEIFPicture> decodePicture(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels);

}
