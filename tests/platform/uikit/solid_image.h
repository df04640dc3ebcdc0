#pragma once

// An image of one colour (0xRRGGBBAA) for tests that find it again in drawn pixels.

#include "platform/uikit/ui_image.h"

#include <cstdint>
#include <vector>

namespace uikittest {

inline Ref<uikit::UIImage> solidImage(int width, int height, std::uint32_t rgba)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        for (int shift : { 24, 16, 8, 0 })
            pixels.push_back(static_cast<std::uint8_t>(rgba >> shift));
    return uikit::UIImage::imageWithRGBA(width, height, std::move(pixels));
}

}
