#include "platform/image/tgz_bitmap.h"

#include <cstring>

bool TGZTransformSwapsAxes(TGZTransform transform)
{
    return static_cast<int>(transform) >= static_cast<int>(TGZTransform::transpose);
}

TGZBitmap TGZTransformed(TGZBitmap source, TGZTransform transform)
{
    if (transform == TGZTransform::identity)
        return source;
    bool const swaps = TGZTransformSwapsAxes(transform);
    TGZBitmap result;
    result.width = swaps ? source.height : source.width;
    result.height = swaps ? source.width : source.height;
    result.channels = source.channels;
    TGZAllocatePixels(result);
    int const w = source.width;
    int const h = source.height;
    std::size_t const pixel = static_cast<std::size_t>(source.channels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Where the stored pixel (x, y) lands in the upright picture.
            int tx = x, ty = y;
            switch (transform) {
            case TGZTransform::identity: break;
            case TGZTransform::mirror: tx = w - 1 - x; break;
            case TGZTransform::rotate180: tx = w - 1 - x; ty = h - 1 - y; break;
            case TGZTransform::flip: ty = h - 1 - y; break;
            case TGZTransform::transpose: tx = y; ty = x; break;
            case TGZTransform::rotate90: tx = h - 1 - y; ty = x; break;
            case TGZTransform::transverse: tx = h - 1 - y; ty = w - 1 - x; break;
            case TGZTransform::rotate270: tx = y; ty = w - 1 - x; break;
            }
            std::memcpy(&result.pixels[(static_cast<std::size_t>(ty) * result.width + tx) * pixel],
                &source.pixels[(static_cast<std::size_t>(y) * w + x) * pixel], pixel);
        }
    }
    return result;
}

TGZBitmap TGZWithAlpha(TGZBitmap source)
{
    if (source.hasAlpha())
        return source;
    TGZBitmap result;
    result.width = source.width;
    result.height = source.height;
    result.channels = 4;
    TGZAllocatePixels(result);
    for (std::size_t i = 0, o = 0; o < result.pixels.size(); i += 3, o += 4) {
        std::memcpy(&result.pixels[o], &source.pixels[i], 3);
        result.pixels[o + 3] = 255;
    }
    return result;
}

TGZBitmap TGZCropped(TGZBitmap const& source, int x, int y, int width, int height)
{
    TGZBitmap result;
    result.width = width;
    result.height = height;
    result.channels = source.channels;
    result.pixels.resize(result.stride() * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(&result.pixels[row * result.stride()],
            &source.pixels[(static_cast<std::size_t>(y) + row) * source.stride() + static_cast<std::size_t>(x) * source.channels],
            result.stride());
    return result;
}
