/*
 * Reads and writes PNG through libpng's png_image interface. ImageReader holds one png_image
 * through a read and checks the header and size; TGZReadPNGHeader stops there, while TGZDecodePNG
 * then picks the output format, sizes the bitmap and lets libpng fill it. Encoding writes into a
 * buffer of libpng's worst-case size and trims it to what was written.
 */
#include "platform/image/png_codec.h"

#include <png.h>

#include <climits>
#include <string>

namespace {

constexpr char kPNGErrorDomain[] = "TGZPNGErrorDomain";

// png_image_free is safe on an image that holds nothing.
struct ImageReader {
    png_image image {};

    ImageReader() { image.version = PNG_IMAGE_VERSION; }
    ~ImageReader() { png_image_free(&image); }
    ImageReader(ImageReader const&) = delete;
    ImageReader& operator=(ImageReader const&) = delete;

    bool begin(std::span<std::uint8_t const> bytes)
    {
        // An empty span is refused before libpng sees it; libpng returns 0 on a bad signature or
        // header.
        if (bytes.empty() || png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
            return false;
        // Beginning clears the flags. Deep samples without a gamma or sRGB chunk are sRGB, as
        // the tools that write them mean; libpng would take them as linear and lighten them.
        image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
        // The sizes must fit the int fields of TGZBitmap and TGZPNGHeader, or the casts there
        // would wrap.
        return image.width > 0 && image.height > 0 && image.width <= INT_MAX && image.height <= INT_MAX;
    }
};

// Every decoding failure shares this domain and code 1, differing only in its message.
foundation::Error pngDecodeError(std::string message)
{
    return { kPNGErrorDomain, 1, std::move(message) };
}

}

std::optional<TGZPNGHeader> TGZReadPNGHeader(std::span<std::uint8_t const> bytes)
{
    ImageReader reader;
    if (!reader.begin(bytes))
        return std::nullopt;
    return TGZPNGHeader { static_cast<int>(reader.image.width), static_cast<int>(reader.image.height) };
}

foundation::ErrorOr<TGZBitmap> TGZDecodePNG(std::span<std::uint8_t const> bytes, std::uint64_t maxPixels)
{
    ImageReader reader;
    if (!reader.begin(bytes))
        return pngDecodeError("not a PNG");
    png_image& image = reader.image;
    // Widened to 64 bits first: 70000 x 70000 is 4.9 billion, past 32 bits, and must still be
    // caught.
    if (static_cast<std::uint64_t>(image.width) * image.height > maxPixels)
        return pngDecodeError("more than " + std::to_string(maxPixels) + " pixels");
    bool const alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    TGZBitmap bitmap;
    bitmap.width = static_cast<int>(image.width);
    bitmap.height = static_cast<int>(image.height);
    bitmap.channels = alpha ? 4 : 3;
    bitmap.pixels.resize(bitmap.stride() * bitmap.height);
    // Row stride 0 lets libpng take packed rows, as stride() lays them out, and it writes every
    // byte of the unzeroed buffer.
    if (png_image_finish_read(&image, nullptr, bitmap.pixels.data(), 0, nullptr) == 0)
        return pngDecodeError(image.message);
    return bitmap;
}

std::optional<std::vector<std::uint8_t>> TGZEncodePNG(TGZBitmap const& bitmap)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width);
    image.height = static_cast<png_uint_32>(bitmap.height);
    image.format = bitmap.hasAlpha() ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // An upper bound for this image; writing overwrites size with the bytes actually written, and
    // the resize below trims to that.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> png(size);
    bool const written = png_image_write_to_memory(&image, png.data(), &size, 0, bitmap.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!written)
        return std::nullopt;
    png.resize(size);
    return png;
}
