/*
 * Turns a picture clockwise by any angle into the bounding box of the turned rectangle.
 * createRotatedImage brings the angle into [0, 360) and returns the input for an exact zero. It
 * hands exact quarter turns to TGZTransformed and sends every other angle to turnedByAngle, which
 * works backwards from each output pixel to the source pixel it lands on.
 */
#include "media/capture/barcode/image_rotation.h"

#include "platform/image/tgz_bitmap.h"
#include "platform/uikit/cg_image.h"

#include <cmath>
#include <numbers>

namespace media::barcode {

namespace {

// Box size for a 100x50 source at 30 degrees (c 0.866, s 0.5): width ceil(86.6 + 25) = 112, height
// ceil(43.3 + 50) = 94.
TGZBitmap turnedByAngle(TGZBitmap const& source, double degrees)
{
    double const radians = degrees * std::numbers::pi / 180;
    double const c = std::cos(radians);
    double const s = std::sin(radians);
    double const w = source.width;
    double const h = source.height;
    // A hair below whole numbers keeps round-off from adding a column or row.
    auto const boxWidth = static_cast<int>(std::ceil(std::abs(w * c) + std::abs(h * s) - 1e-6));
    auto const boxHeight = static_cast<int>(std::ceil(std::abs(w * s) + std::abs(h * c) - 1e-6));
    // At least 1x1, so an empty source still gives a valid four-channel bitmap.
    TGZBitmap turned { std::max(boxWidth, 1), std::max(boxHeight, 1), 4, {} };
    TGZAllocatePixels(turned);
    double const cx = turned.width / 2.0;
    double const cy = turned.height / 2.0;
    for (int y = 0; y < turned.height; ++y) {
        for (int x = 0; x < turned.width; ++x) {
            // Back from the box (rows downward) to the source by the opposite turn.
            double const dx = x + 0.5 - cx;
            double const dy = y + 0.5 - cy;
            // Sampling at the output pixel's centre (the 0.5) and flooring picks the one source
            // pixel under it, with no blending. Points outside the source are skipped and keep
            // what TGZAllocatePixels put there.
            auto const sx = static_cast<int>(std::floor(dx * c + dy * s + w / 2));
            auto const sy = static_cast<int>(std::floor(-dx * s + dy * c + h / 2));
            if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height)
                continue;
            // The source is read as four bytes a pixel in rows of exactly width * 4.
            auto const* from = &source.pixels[(static_cast<std::size_t>(sy) * source.width + sx) * 4];
            std::copy(from, from + 4, &turned.pixels[(static_cast<std::size_t>(y) * turned.width + x) * 4]);
        }
    }
    return turned;
}

}

Ref<uikit::CGImage> createRotatedImage(uikit::CGImage* image, float degrees)
{
    if (!image)
        return nullptr;
    // fmod keeps the sign, so -90 becomes -90 and then 270, and 450 becomes 90.
    double turn = std::fmod(static_cast<double>(degrees), 360.0);
    if (turn < 0)
        turn += 360;
    // The raw angle is tested here, not the normalised one.
    if (degrees == 0)
        return Ref<uikit::CGImage>(image);
    auto const& bitmap = image->bitmap();
    // The comparisons are exact: 90.0001 goes to the sampler, not to TGZTransformed.
    if (turn == 90)
        return uikit::CGImage::imageWithBitmap(TGZTransformed(bitmap, TGZTransform::rotate90));
    if (turn == 180)
        return uikit::CGImage::imageWithBitmap(TGZTransformed(bitmap, TGZTransform::rotate180));
    if (turn == 270)
        return uikit::CGImage::imageWithBitmap(TGZTransformed(bitmap, TGZTransform::rotate270));
    return uikit::CGImage::imageWithBitmap(turnedByAngle(bitmap, turn));
}

}
