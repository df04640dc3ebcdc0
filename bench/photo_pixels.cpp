/*
 * Fills width x height RGBA bytes: red ramps across x, green down y and blue sits near 128. Each
 * pixel is shifted by grain from a linear congruential generator seeded with 3, so every call
 * returns the same pixels.
 */
#include "bench/photo_pixels.h"

#include <algorithm>
#include <cstddef>

std::vector<std::uint8_t> photoPixels(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t seed = 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits of the seed give grain from -8 to 7.
            int const grain = static_cast<int>(seed >> 28) - 8;
            auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / width + grain, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / height + grain, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(128 + grain * 4, 0, 255));
            p[3] = 255;
        }
    }
    return pixels;
}
