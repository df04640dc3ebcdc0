/*
 * Decodes a still WebP with libwebp, reached through a late-bound table. WebPGetInfo reads the
 * size from the header, the pixel budget is checked in 64 bits, and WebPDecodeRGBAInto then writes
 * into the bitmap's own buffer.
 */
#include "platform/image/webp_codec.h"

#include "platform/foundation/late_bound_library.h"

#include <webp/decode.h>

#include <string>

namespace {

// Bound at the first picture of this kind, so a run that reads none never maps the library.
#define VX_WEBP_FUNCTIONS(X) \
    X(WebPDecodeRGBAInto) \
    X(WebPGetInfo)

namespace libwebp {
VX_LATE_BOUND_DECLARE(VX_WEBP_FUNCTIONS)
VX_LATE_BOUND_DEFINE(VX_WEBP_FUNCTIONS, "libwebp", "libwebp.so.7")
}

foundation::Error webpError(std::string message) { return { "TGZWebPErrorDomain", 1, std::move(message) }; }

}

foundation::ErrorOr<TGZBitmap> TGZDecodeWebP(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    int width = 0, height = 0;
    // Empty input is rejected before the library sees it. A header that answers a zero or negative
    // side counts as not a WebP.
    if (bytes.empty() || !libwebp::WebPGetInfo(bytes.data(), bytes.size(), &width, &height) || width <= 0 || height <= 0)
        return webpError("not a WebP");
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxPixels)
        return webpError("more than " + std::to_string(maxPixels) + " pixels");
    TGZBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.channels = 4;
    bitmap.pixels.resize(bitmap.stride() * bitmap.height);
    // Decodes straight into the bitmap's buffer with its stride, so no copy follows. Data that
    // ends early or is damaged fails here.
    if (!libwebp::WebPDecodeRGBAInto(bytes.data(), bytes.size(), bitmap.pixels.data(), bitmap.pixels.size(), static_cast<int>(bitmap.stride())))
        return webpError("a damaged WebP");
    return bitmap;
}
