/*
 * Converts four-byte colour pixels to one luminance byte each, inverts such a picture, and draws
 * it back as an opaque grey RGBA image.
 */
#include "media/capture/barcode/luminance_picture.h"

#include "platform/uikit/cg_image.h"

#include <cstddef>
#include <utility>

namespace media::barcode {

namespace {

// The channel offsets are constants here, so the compiler turns the loop into vector code.
template<int Red, int Blue>
void convertRows(PixelsView pixels, std::uint8_t* to)
{
    for (int y = 0; y < pixels.height; ++y) {
        // Source rows advance by rowBytes, so padded rows are read correctly. Output rows are
        // packed, so `to` advances by width.
        auto const* from = pixels.data + std::size_t(y) * std::size_t(pixels.rowBytes);
        for (int x = 0; x < pixels.width; ++x) {
            auto const* pixel = from + 4 * x;
            // The weights sum to 1024, so white stays 255: (255 * 1024 + 512) >> 10 = 255. The 512
            // rounds to nearest.
            to[x] = std::uint8_t((306u * pixel[Red] + 601u * pixel[1] + 117u * pixel[Blue] + 512u) >> 10);
        }
        to += pixels.width;
    }
}

}

LuminancePicture luminanceOf(PixelsView pixels)
{
    // Null data or a non-positive size gives the empty picture, which imageOfLuminance turns into
    // null.
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0)
        return {};
    LuminancePicture picture { pixels.width, pixels.height, {} };
    picture.pixels.resize(std::size_t(pixels.width) * std::size_t(pixels.height));
    // Green is always byte 1. Any order other than RGBA is read with red in byte 2.
    if (pixels.order == PixelOrder::RGBA)
        convertRows<0, 2>(pixels, picture.pixels.data());
    else
        convertRows<2, 0>(pixels, picture.pixels.data());
    return picture;
}

void invert(LuminancePicture& picture)
{
    for (auto& value : picture.pixels)
        value = std::uint8_t(255 - value);
}

Ref<uikit::CGImage> imageOfLuminance(LuminancePicture const& picture)
{
    if (picture.empty())
        return nullptr;
    TGZBitmap bitmap { picture.width, picture.height, 4, {} };
    TGZAllocatePixels(bitmap);
    auto* to = bitmap.pixels.data();
    for (auto value : picture.pixels) {
        to[0] = to[1] = to[2] = value;
        to[3] = 255;
        to += 4;
    }
    return uikit::CGImage::imageWithBitmap(std::move(bitmap));
}

}
