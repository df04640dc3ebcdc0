#include "platform/image/webp_codec.h"

#include <webp/decode.h>

#include <string>

namespace {

foundation::Error webpError(std::string message) { return { "TGZWebPErrorDomain", 1, std::move(message) }; }

}

foundation::ErrorOr<TGZBitmap> TGZDecodeWebP(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    int width = 0, height = 0;
    if (bytes.empty() || !WebPGetInfo(bytes.data(), bytes.size(), &width, &height) || width <= 0 || height <= 0)
        return webpError("not a WebP");
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxPixels)
        return webpError("more than " + std::to_string(maxPixels) + " pixels");
    TGZBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.channels = 4;
    bitmap.pixels.resize(bitmap.stride() * bitmap.height);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), bitmap.pixels.data(), bitmap.pixels.size(), static_cast<int>(bitmap.stride())))
        return webpError("a damaged WebP");
    return bitmap;
}
