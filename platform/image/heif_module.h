#pragma once

// HEIF pictures (HEIC photos among them) for the image layer. Their decoder needs libheif and
// the video codecs under it, which only the media module links (cmake/LoadableModules.cmake), so
// these calls reach its class, TGZHEIFReader (platform/heif/tgz_heif_reader.h), by name: the
// first one loads the module. Without the class they answer as a failure.
//
// Threading: any thread; pure functions of the bytes.

#include "platform/foundation/error.h"
#include "platform/image/tgz_bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace objc {
struct NamedCall;
}

namespace image::heif_module {

// The primary picture as shown: its rotation, mirror and crop applied.
struct HEIFFacts {
    int width { 0 };
    int height { 0 };
    // "public.heic" for HEVC brands, "public.heif" for the others.
    std::string uniformType;
};

struct HEIFPicture {
    // Upright: RGB, or straight RGBA for a picture with alpha.
    TGZBitmap bitmap;
    // The ICC profile the file carries; empty without one.
    std::vector<std::uint8_t> iccProfile;
};

// Refused before the pixels are allocated when the picture has more than maxPixels pixels.
foundation::ErrorOr<HEIFPicture> decode(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels);
// Without decoding the picture; nothing for bytes that hold no HEIF picture.
std::optional<HEIFFacts> facts(std::span<std::uint8_t const> bytes);

// Every call above, for the test that checks them against the module's classes.
std::vector<objc::NamedCall> calls();

}
