#include "platform/image/jpeg_codec.h"

#include <libexif/exif-data.h>
#include <turbojpeg.h>

#include <memory>
#include <string>

namespace {

constexpr char kJPEGErrorDomain[] = "TGZJPEGErrorDomain";

struct TurboCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Turbo = std::unique_ptr<void, TurboCloser>;

struct ExifCloser {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

TGZTransform orientationOf(std::span<std::uint8_t const> bytes)
{
    std::unique_ptr<ExifData, ExifCloser> exif(exif_data_new_from_data(bytes.data(), static_cast<unsigned>(bytes.size())));
    if (!exif)
        return TGZTransform::identity;
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
        return TGZTransform::identity;
    auto const value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
    if (value < 1 || value > 8)
        return TGZTransform::identity;
    return static_cast<TGZTransform>(value);
}

foundation::Error jpegDecodeError(std::string message)
{
    return { kJPEGErrorDomain, 1, std::move(message) };
}

}

std::optional<TGZJPEGHeader> TGZReadJPEGHeader(std::span<std::uint8_t const> bytes)
{
    Turbo turbo(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!turbo || bytes.empty()
        || tjDecompressHeader3(turbo.get(), bytes.data(), bytes.size(), &width, &height, &subsampling, &colourspace) != 0
        || width <= 0 || height <= 0)
        return std::nullopt;
    return TGZJPEGHeader { width, height, orientationOf(bytes) };
}

foundation::ErrorOr<TGZBitmap> TGZDecodeJPEG(std::span<std::uint8_t const> bytes, int minWidth, int minHeight,
    std::uint64_t maxPixels)
{
    Turbo turbo(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!turbo || tjDecompressHeader3(turbo.get(), bytes.data(), bytes.size(), &width, &height, &subsampling, &colourspace) != 0)
        return jpegDecodeError("not a JPEG");
    int count = 0;
    tjscalingfactor const* factors = tjGetScalingFactors(&count);
    tjscalingfactor chosen { 1, 1 };
    for (int i = 0; factors && i < count; ++i) {
        tjscalingfactor const factor = factors[i];
        bool const shrinks = factor.num * chosen.denom < chosen.num * factor.denom;
        if (shrinks && TJSCALED(width, factor) >= minWidth && TJSCALED(height, factor) >= minHeight)
            chosen = factor;
    }
    TGZBitmap bitmap;
    bitmap.width = TJSCALED(width, chosen);
    bitmap.height = TJSCALED(height, chosen);
    bitmap.channels = 3;
    if (static_cast<std::uint64_t>(bitmap.width) * static_cast<std::uint64_t>(bitmap.height) > maxPixels)
        return jpegDecodeError("more than " + std::to_string(maxPixels) + " pixels");
    bitmap.pixels.resize(bitmap.stride() * bitmap.height);
    // A damaged tail only warns: what was decoded is kept, as image viewers do.
    if (tjDecompress2(turbo.get(), bytes.data(), bytes.size(), bitmap.pixels.data(), bitmap.width,
            static_cast<int>(bitmap.stride()), bitmap.height, TJPF_RGB, TJFLAG_LIMITSCANS) != 0
        && tjGetErrorCode(turbo.get()) != TJERR_WARNING)
        return jpegDecodeError(tjGetErrorStr2(turbo.get()));
    return bitmap;
}

std::optional<std::vector<std::uint8_t>> TGZEncodeJPEG(TGZBitmap const& bitmap, int quality)
{
    TGZBitmap const* source = &bitmap;
    TGZBitmap flattened;
    if (bitmap.hasAlpha()) {
        flattened.width = bitmap.width;
        flattened.height = bitmap.height;
        flattened.channels = 3;
        flattened.pixels.resize(flattened.stride() * flattened.height);
        for (std::size_t i = 0, o = 0; i < bitmap.pixels.size(); i += 4, o += 3) {
            unsigned const alpha = bitmap.pixels[i + 3];
            for (int c = 0; c < 3; ++c)
                flattened.pixels[o + c] = static_cast<std::uint8_t>((bitmap.pixels[i + c] * alpha + 127) / 255);
        }
        source = &flattened;
    }
    Turbo turbo(tjInitCompress());
    if (!turbo)
        return std::nullopt;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    int const failed = tjCompress2(turbo.get(), source->pixels.data(), source->width, static_cast<int>(source->stride()),
        source->height, TJPF_RGB, &jpeg, &size, TJSAMP_420, quality, 0);
    std::unique_ptr<unsigned char, decltype(&tjFree)> owned(jpeg, &tjFree);
    if (failed != 0 || !jpeg)
        return std::nullopt;
    return std::vector<std::uint8_t>(jpeg, jpeg + size);
}
