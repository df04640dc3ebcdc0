/*
 * Sniffs the format, reads a JPEG or PNG header, decodes to a requested size, and encodes the
 * result as JPEG or PNG.
 */
#include "bridge/zip/image_codec.h"

#include "platform/image/jpeg_codec.h"
#include "platform/image/png_codec.h"

#include <algorithm>
#include <cmath>

std::optional<TGZImageHeader> TGZReadImageHeader(std::span<std::uint8_t const> bytes)
{
    switch (qn_imageFormat(bytes)) {
    case QNImageFormatJPEG:
        if (auto jpeg = TGZReadJPEGHeader(bytes))
            return TGZImageHeader { QNImageFormatJPEG, jpeg->width, jpeg->height, jpeg->orientation };
        return std::nullopt;
    case QNImageFormatPNG:
        if (auto png = TGZReadPNGHeader(bytes))
            return TGZImageHeader { QNImageFormatPNG, png->width, png->height, TGZTransform::identity };
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

foundation::ErrorOr<TGZBitmap> TGZDecodeImage(std::span<std::uint8_t const> bytes, TGZImageHeader const& header,
    int width, int height, std::uint64_t maxPixels)
{
    // Requested sizes are held between 1 and the stored size, so a decode never enlarges: asking
    // for 4000 wide from a 1000-wide picture decodes 1000.
    width = std::clamp(width, 1, header.width);
    height = std::clamp(height, 1, header.height);
    auto decoded = header.format == QNImageFormatJPEG ? TGZDecodeJPEG(bytes, width, height, maxPixels)
                                                      : TGZDecodePNG(bytes, maxPixels);
    // A failed decode is returned as it is, and so is one that already has the size (the JPEG path
    // is given the size, while a PNG decodes at full size); anything else is resized.
    if (!decoded || (decoded->width == width && decoded->height == height))
        return decoded;
    return TGZResized(std::move(*decoded), width, height);
}

std::optional<std::vector<std::uint8_t>> TGZEncodeImage(TGZBitmap const& bitmap, TGZOutputFormat format, double quality)
{
    if (format == TGZOutputFormat::png)
        return TGZEncodePNG(bitmap);
    // Quality maps to 1..100: 0.5 gives 50, while 0.004 rounds to 0 and is raised to 1.
    int const level = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    return TGZEncodeJPEG(bitmap, std::clamp(level, 1, 100));
}
