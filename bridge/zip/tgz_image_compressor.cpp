/*
 * Runs one image compression from a parsed options record to a written file. TGZCompressImage
 * checks the paths, reads the bytes and header, and decodes the picture scaled down to
 * kTGZCompressWidth and turned upright. It then asks the record for its output size, resizes and
 * rotates, asks for the clip against that result, crops, encodes and writes. parseScaleSize and
 * parseClipSize are called in that order because each needs the picture's size at its stage. Every
 * failure becomes a TGZipError whose code reaches the script.
 */
#include "bridge/zip/tgz_image_compressor.h"

#include "bridge/zip/tg_zip_error.h"
#include "platform/foundation/file_manager.h"
#include "runtime/paths/jt_path_util.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using foundation::ErrorOr;

namespace {

struct PixelRect {
    int x, y, width, height;
    bool operator==(PixelRect const&) const = default;
};

// A length in whole pixels; none when it is not finite or out of [1, limit].
std::optional<int> pixels(double length, double limit)
{
    // A length above the limit is refused; anything finite below 1, negatives included, becomes 1.
    if (!std::isfinite(length) || length > limit)
        return std::nullopt;
    return std::max(1, static_cast<int>(std::lround(length)));
}

// shouldCompress / imageFromeData:scaleToWidth:, then adjustOrientationUp.
ErrorOr<TGZBitmap> loadUpright(std::vector<std::uint8_t> const& bytes, TGZImageHeader const& header,
    std::uint64_t maxPixels)
{
    int width = header.width, height = header.height;
    // Only a picture wider than kTGZCompressWidth once upright is scaled, keeping its aspect. The
    // scale applies to the stored dimensions, so an upright width twice the limit halves both.
    if (header.uprightWidth() > kTGZCompressWidth) {
        double const scale = static_cast<double>(kTGZCompressWidth) / header.uprightWidth();
        width = std::max(1, static_cast<int>(std::lround(header.width * scale)));
        height = std::max(1, static_cast<int>(std::lround(header.height * scale)));
    }
    auto decoded = TGZDecodeImage(bytes, header, width, height, maxPixels);
    // A decoding failure is reported as a missing source, with the decoder's message.
    if (!decoded)
        return TGZipError(TGZipErrorSourceMissing, decoded.error().message);
    // The header's orientation is applied after decoding, so later steps see the picture as
    // displayed.
    return TGZTransformed(std::move(*decoded), header.orientation);
}

TGZTransform turnOf(std::int32_t degrees)
{
    switch (degrees) {
    case 90: return TGZTransform::rotate90;
    case 180: return TGZTransform::rotate180;
    case 270: return TGZTransform::rotate270;
    default: return TGZTransform::identity;
    }
}

// rotationWithAngle:withZoom:: brought to the output size, then turned.
ErrorOr<TGZBitmap> zoomAndTurn(TGZBitmap upright, CGSize outputSize, std::int32_t degrees, std::uint64_t maxPixels)
{
    auto const limit = static_cast<double>(maxPixels);
    auto const width = pixels(outputSize.width, limit);
    auto const height = pixels(outputSize.height, limit);
    // The product is taken in 64 bits, so two in-range sides cannot overflow past the limit.
    if (!width || !height || static_cast<std::uint64_t>(*width) * static_cast<std::uint64_t>(*height) > maxPixels)
        return TGZipError(TGZipErrorImageFailed, "output size out of range");
    // Resized, then turned: a 90 or 270 turn swaps width and height, which is why the clip is
    // measured afterwards.
    return TGZTransformed(TGZResized(std::move(upright), *width, *height), turnOf(degrees));
}

// The clip in whole pixels, cut back to the picture.
std::optional<PixelRect> clipPixels(CGRect clip, TGZBitmap const& image)
{
    // The origin needs no such check: parseClipSize already required it to lie inside the picture.
    if (!std::isfinite(clip.size.width) || !std::isfinite(clip.size.height))
        return std::nullopt;
    // The origin is floored and clamped, right and bottom are rounded and cut at the border, and
    // each side is at least 1. Origin 10.7 and width 50.6 on a 40-pixel-wide picture give x 10,
    // right 40, width 30.
    int const x = std::clamp(static_cast<int>(std::floor(clip.origin.x)), 0, image.width - 1);
    int const y = std::clamp(static_cast<int>(std::floor(clip.origin.y)), 0, image.height - 1);
    double const right = std::min<double>(image.width, std::round(clip.origin.x + clip.size.width));
    double const bottom = std::min<double>(image.height, std::round(clip.origin.y + clip.size.height));
    return PixelRect { x, y, std::max(1, static_cast<int>(right) - x), std::max(1, static_cast<int>(bottom) - y) };
}

}

ErrorOr<TGZCompressedImage> TGZCompressImage(TGZCompressImgOptions& options, JTPathContext const& context,
    std::uint64_t maxPixels)
{
    // An empty path means parseOptions could not resolve it.
    if (options.inputPath.empty() || options.outputPath.empty())
        return TGZipError(TGZipErrorBadArgument, "no input or output path");
    fs::path const input = options.inputPath;
    fs::path const output = options.outputPath;
    std::error_code ec;
    if (!fs::is_regular_file(input, ec))
        return TGZipError(TGZipErrorSourceMissing, "no source image");
    if (!JTPathUtil::allowsWritePath(output, context))
        return TGZipError(TGZipErrorNotWritable, "output may not be written");
    if (!JTPathUtil::ensureDirExist(output.parent_path()))
        return TGZipError(TGZipErrorWriteFailed, "cannot make the output's folder");
    if (fs::exists(output, ec) && !options.isOverwrite)
        return TGZipError(TGZipErrorOutputExists, "output exists");

    auto& files = foundation::NSFileManager::defaultManager();
    auto const bytes = files.contentsOfFileAtPath(input);
    if (!bytes)
        return TGZipError(TGZipErrorSourceMissing, "unreadable source");
    if (qn_imageFormat(*bytes) == QNImageFormatTIFF)
        return TGZipError(TGZipErrorCannotMake, "TIFF is refused");
    auto const header = TGZReadImageHeader(*bytes);
    if (!header)
        return TGZipError(TGZipErrorSourceMissing, "not an image that loads");
    auto upright = loadUpright(*bytes, *header, maxPixels);
    if (!upright)
        return upright.error();

    // The upright, possibly scaled-down picture is the reference for width and height percentages.
    options.parseScaleSize({ static_cast<double>(upright->width), static_cast<double>(upright->height) });
    auto image = zoomAndTurn(std::move(*upright), options.outputSize, options.transform, maxPixels);
    if (!image)
        return image.error();

    // Clip percentages therefore refer to the resized and turned output.
    options.parseClipSize({ static_cast<double>(image->width), static_cast<double>(image->height) });
    if (!options.isClipValid)
        return TGZipError(TGZipErrorClipOutside, "clip outside the picture");
    auto const clip = clipPixels(options.clipRect, *image);
    if (!clip)
        return TGZipError(TGZipErrorImageFailed, "clip size out of range");
    // A clip covering the whole picture skips the crop.
    if (*clip != PixelRect { 0, 0, image->width, image->height })
        *image = TGZCropped(*image, clip->x, clip->y, clip->width, clip->height);

    auto const encoded = TGZEncodeImage(*image, options.outputFormat, options.outputQuality);
    if (!encoded)
        return TGZipError(TGZipErrorImageFailed, "encoding failed");
    // Atomically: a failed write leaves no part of a picture behind.
    if (!files.writeFileAtomically(output, *encoded))
        return TGZipError(TGZipErrorWriteFailed, "writing failed");
    // size is the encoded byte count just written.
    return TGZCompressedImage { output.string(), image->width, image->height, encoded->size() };
}
