/*
 * Reorients bitmaps by the eight EXIF transforms, and adds alpha or crops. Each transform becomes
 * a walk over the source in pixel units: a start, a step per output column and a step per output
 * row. walk copies pixels along it into a new result whose axes are exchanged for the last four
 * transforms.
 */
#include "platform/image/tgz_bitmap.h"
#include "platform/image/tgz_upright_walk.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

bool TGZTransformSwapsAxes(TGZTransform transform)
{
    // Transpose (5) through rotate270 (8) turn columns into rows; rotate90 on 640 x 480 gives 480
    // x 640.
    return static_cast<int>(transform) >= static_cast<int>(TGZTransform::transpose);
}

// The start is the source pixel that lands at the output's top left, then the steps for one output
// column right and one row down; rotate90 with w 4, h 3 starts at 8, the bottom-left pixel, and
// steps -4 up the first column.
TGZSourceWalk TGZWalkOf(TGZTransform transform, std::ptrdiff_t w, std::ptrdiff_t h)
{
    switch (transform) {
    case TGZTransform::identity: break;
    case TGZTransform::mirror: return { w - 1, -1, w };
    case TGZTransform::rotate180: return { (h - 1) * w + w - 1, -1, -w };
    case TGZTransform::flip: return { (h - 1) * w, 1, -w };
    case TGZTransform::transpose: return { 0, w, 1 };
    case TGZTransform::rotate90: return { (h - 1) * w, -w, 1 };
    case TGZTransform::transverse: return { (h - 1) * w + w - 1, -w, -1 };
    case TGZTransform::rotate270: return { w - 1, w, -1 };
    }
    // Reached by identity and by any value outside the enumeration: the plain row-major walk.
    return { 0, 1, w };
}

namespace {

// Made for each pixel size, so that a pixel moves as one load and one store.
template<std::size_t Bytes>
void walk(std::uint8_t const* source, TGZSourceWalk const& steps, std::uint8_t* result, int width, int height)
{
    TGZWalkUpright(steps, width, height, [&](int y, int left, int right, std::ptrdiff_t at) {
        std::uint8_t* out = result + (static_cast<std::size_t>(y) * width + left) * Bytes;
        // at is a pixel index, scaled here by the pixel size, advanced by the column step per
        // output pixel.
        for (int x = left; x < right; ++x, at += steps.right, out += Bytes)
            std::memcpy(out, source + at * static_cast<std::ptrdiff_t>(Bytes), Bytes);
    });
}

}

TGZBitmap TGZTransformed(TGZBitmap&& source, TGZTransform transform)
{
    // Only the identity can hand the buffer on; every other transform needs a new one.
    if (transform == TGZTransform::identity)
        return std::move(source);
    return TGZTransformed(static_cast<TGZBitmap const&>(source), transform);
}

TGZBitmap TGZTransformed(TGZBitmap const& source, TGZTransform transform)
{
    if (transform == TGZTransform::identity)
        return source;
    bool const swaps = TGZTransformSwapsAxes(transform);
    TGZBitmap result;
    result.width = swaps ? source.height : source.width;
    result.height = swaps ? source.width : source.height;
    result.channels = source.channels;
    // Pixels are left unwritten; the walk below fills them.
    TGZAllocatePixels(result);
    TGZSourceWalk const steps = TGZWalkOf(transform, source.width, source.height);
    if (source.hasAlpha())
        walk<4>(source.pixels.data(), steps, result.pixels.data(), result.width, result.height);
    else
        walk<3>(source.pixels.data(), steps, result.pixels.data(), result.width, result.height);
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
    // o bounds the loop: a 2 x 1 picture reads bytes 0 to 5 and writes 0 to 7.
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
    // Nothing checks the rectangle. Each row is one memcpy starting x times channels bytes into
    // source row y plus row, so x 2 in RGB starts 6 bytes in.
    result.pixels.resize(result.stride() * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(&result.pixels[row * result.stride()],
            &source.pixels[(static_cast<std::size_t>(y) + row) * source.stride() + static_cast<std::size_t>(x) * source.channels],
            result.stride());
    return result;
}
