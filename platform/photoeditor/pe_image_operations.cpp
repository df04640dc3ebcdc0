/*
 * Implements the editor's picture operations on the image layer's bitmaps: fitting a size, quarter
 * turns, cropping, resampling and mosaicking. Before building anything, each operation checks the
 * size it works on with PEFitsPixelCap, so an oversized or empty size gives null instead of a
 * large bitmap. Turning and scaling return the input itself when there is nothing to change. New
 * images keep the input's scale.
 */
#include "platform/photoeditor/pe_image_operations.h"

#include "platform/image/image_decoder.h"
#include "platform/image/tgz_bitmap.h"

#include <algorithm>
#include <cmath>

namespace photoeditor {

using uikit::UIImage;

// The sides are scaled by the smaller of the two ratios, floored, and kept at least 1. For
// example, 400x200 into 100x100 gives a scale of min(0.25, 0.5) = 0.25 and a result of 100x50,
// while 1000x1 into 100x100 gives 100x0, which is raised to 100x1.
CGSize PEScaleSizeToFit(CGSize size, CGSize bounds)
{
    // The negated form also rejects NaN sides, because every comparison with NaN is false.
    if (!(size.width > 0 && size.height > 0 && bounds.width > 0 && bounds.height > 0))
        return {};
    double const scale = std::min(bounds.width / size.width, bounds.height / size.height);
    return { std::max(1.0, std::floor(size.width * scale)), std::max(1.0, std::floor(size.height * scale)) };
}

bool PEFitsPixelCap(long long width, long long height)
{
    // Non-positive sides fail here, which also keeps the division below from dividing by zero.
    if (width < 1 || height < 1)
        return false;
    // Divided rather than multiplied, so sides near the 64-bit range cannot wrap.
    return static_cast<unsigned long long>(width) <= image::kMaxPixels / static_cast<unsigned long long>(height);
}

Ref<UIImage> PETurnedImage(Ref<UIImage> image, int degrees)
{
    if (!image || !PEFitsPixelCap(image->pixelWidth(), image->pixelHeight()))
        return nullptr;
    // Only exact quarter turns are supported; any other angle gives null.
    if (degrees % 90 != 0)
        return nullptr;
    // C++ % truncates toward zero, so the extra +4 and second % fold negative turns into 0..3. For
    // example, -90 gives (-1 % 4 + 4) % 4 = 3 (rotate270), and 450 gives 5 % 4 = 1 (rotate90).
    int const quarter = ((degrees / 90) % 4 + 4) % 4;
    static constexpr TGZTransform turns[] = { TGZTransform::identity, TGZTransform::rotate90, TGZTransform::rotate180,
        TGZTransform::rotate270 };
    // A whole number of full turns returns the same image object.
    if (quarter == 0)
        return image;
    return UIImage::imageWithBitmap(TGZTransformed(image->bitmap(), turns[quarter]), image->scale());
}

Ref<UIImage> PECroppedImage(Ref<UIImage> image, CGRect pixels)
{
    if (!image)
        return nullptr;
    // Each edge is floored and clamped to the picture, and x1/y1 are clamped to at least x0/y0, so
    // the width and height are never negative. For example, origin.x -10 and width 50 on a
    // 30-pixel-wide picture give x0 = 0 and x1 = min(40, 30) = 30.
    double const x0 = std::clamp(std::floor(pixels.origin.x), 0.0, double(image->pixelWidth()));
    double const y0 = std::clamp(std::floor(pixels.origin.y), 0.0, double(image->pixelHeight()));
    double const x1 = std::clamp(std::floor(pixels.origin.x + pixels.size.width), x0, double(image->pixelWidth()));
    double const y1 = std::clamp(std::floor(pixels.origin.y + pixels.size.height), y0, double(image->pixelHeight()));
    // A rectangle that lies wholly outside the picture clamps to zero width or height and fails
    // the cap check, so it gives null.
    if (!PEFitsPixelCap(static_cast<long long>(x1 - x0), static_cast<long long>(y1 - y0)))
        return nullptr;
    return image->croppedToPixels(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

Ref<UIImage> PEScaledImage(Ref<UIImage> image, long long width, long long height)
{
    if (!image || !PEFitsPixelCap(width, height))
        return nullptr;
    // Asking for the current pixel size returns the input unchanged.
    if (width == image->pixelWidth() && height == image->pixelHeight())
        return image;
    return UIImage::imageWithBitmap(TGZResized(image->bitmap(), int(width), int(height)), image->scale());
}

Ref<UIImage> PEMosaicImage(Ref<UIImage> image, int block)
{
    if (!image || block < 1 || !PEFitsPixelCap(image->pixelWidth(), image->pixelHeight()))
        return nullptr;
    TGZBitmap tiles = image->bitmap();
    // Only four-channel bitmaps are handled; all four channels, alpha included, are averaged.
    if (tiles.channels != 4 || tiles.width < 1 || tiles.height < 1)
        return nullptr;
    std::size_t const stride = tiles.stride();
    for (int top = 0; top < tiles.height; top += block) {
        // Tiles at the bottom and right edges are cut short. For example, a width of 10 with block
        // 4 gives tiles starting at 0, 4 and 8, the last one 2 pixels wide.
        int const bottom = std::min(tiles.height, top + block);
        for (int left = 0; left < tiles.width; left += block) {
            int const right = std::min(tiles.width, left + block);
            unsigned long long sum[4] = {};
            for (int y = top; y < bottom; ++y) {
                auto const* pixel = tiles.pixels.data() + std::size_t(y) * stride + std::size_t(left) * 4;
                for (int x = left; x < right; ++x, pixel += 4) {
                    for (int c = 0; c < 4; ++c)
                        sum[c] += pixel[c];
                }
            }
            // count is the number of pixels in this tile, which can be smaller than block*block at
            // the edges.
            auto const count = static_cast<unsigned long long>(bottom - top) * static_cast<unsigned long long>(right - left);
            for (int y = top; y < bottom; ++y) {
                auto* pixel = tiles.pixels.data() + std::size_t(y) * stride + std::size_t(left) * 4;
                for (int x = left; x < right; ++x, pixel += 4) {
                    for (int c = 0; c < 4; ++c)
                        pixel[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
                }
            }
        }
    }
    return UIImage::imageWithBitmap(std::move(tiles), image->scale());
}

}
