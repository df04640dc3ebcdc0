#pragma once

// Reading a stored picture upright without turning a copy first: where each upright pixel lies in
// the stored pixels. TGZTransformed turns copies this way, and drawing composes straight from it.

#include "platform/image/tgz_bitmap.h"

#include <algorithm>
#include <cstddef>

// Where upright pixel (0, 0) lies in the stored picture, and how far one step right and one step
// down in the upright picture moves there, in pixels.
struct TGZSourceWalk {
    std::ptrdiff_t origin;
    std::ptrdiff_t right;
    std::ptrdiff_t down;
};

// For a stored picture of w x h pixels that the transform makes upright.
TGZSourceWalk TGZWalkOf(TGZTransform, std::ptrdiff_t w, std::ptrdiff_t h);

// Calls run(y, left, right, at) for the upright pixels left to right - 1 of row y, whose first
// lies at stored pixel `at`, the next ones walk.right apart, until the width x height upright
// pixels are covered. Runs go in square tiles, so that a quarter turn, which reads the stored
// picture down its columns, still reads each stored row from the cache.
template<typename Run>
void TGZWalkUpright(TGZSourceWalk const& walk, int width, int height, Run&& run)
{
    constexpr int kTile = 32;
    for (int top = 0; top < height; top += kTile) {
        int const bottom = std::min(height, top + kTile);
        for (int left = 0; left < width; left += kTile) {
            int const right = std::min(width, left + kTile);
            for (int y = top; y < bottom; ++y)
                run(y, left, right, walk.origin + y * walk.down + left * walk.right);
        }
    }
}
