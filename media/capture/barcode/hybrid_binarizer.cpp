/*
 * Computes a black point for each 8 x 8 block in one raster pass over the luminance. A second pass
 * then thresholds every block against the average of its 5 x 5 block neighbourhood, writing into a
 * new picture of the same size.
 */
#include "media/capture/barcode/hybrid_binarizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace media::barcode {

namespace {

constexpr int kBlock = 8;
// Five blocks a side ensure the 5 x 5 neighbourhood always fits inside the block grid.
constexpr int kMinimumSide = kBlock * 5;
constexpr int kMinimumRange = 24;

LuminancePicture sameSize(LuminancePicture const& luminance)
{
    LuminancePicture binary { luminance.width, luminance.height, {} };
    binary.pixels.resize(luminance.pixels.size());
    return binary;
}

LuminancePicture cutAtTheMean(LuminancePicture const& luminance)
{
    std::uint64_t sum = 0;
    for (auto value : luminance.pixels)
        sum += value;
    // This never divides by zero, because binaryPictureOf returns early for an empty picture. A
    // pixel equal to the integer mean turns black.
    auto const threshold = sum / luminance.pixels.size();
    auto binary = sameSize(luminance);
    std::transform(luminance.pixels.begin(), luminance.pixels.end(), binary.pixels.begin(),
                   [threshold](std::uint8_t value) { return std::uint8_t(value <= threshold ? 0 : 255); });
    return binary;
}

// The last block of a row or column lies flush with the picture's edge, overlapping its
// neighbour, so every block is whole.
int blockOrigin(int block, int side) { return std::min(block * kBlock, side - kBlock); }

}

LuminancePicture binaryPictureOf(LuminancePicture const& luminance)
{
    if (luminance.empty())
        return {};
    if (luminance.width < kMinimumSide || luminance.height < kMinimumSide)
        return cutAtTheMean(luminance);
    int const width = luminance.width;
    // The count is rounded up, so a 45-pixel width gives 6 blocks. The last block starts at 37 and
    // shares columns 37-39 with the fifth.
    int const blocksWide = (width + kBlock - 1) / kBlock;
    int const blocksHigh = (luminance.height + kBlock - 1) / kBlock;
    std::vector<int> blackPoints(std::size_t(blocksWide) * std::size_t(blocksHigh));
    auto blackPoint = [&](int bx, int by) -> int& { return blackPoints[std::size_t(by) * std::size_t(blocksWide) + std::size_t(bx)]; };

    for (int by = 0; by < blocksHigh; ++by) {
        int const top = blockOrigin(by, luminance.height);
        for (int bx = 0; bx < blocksWide; ++bx) {
            int const left = blockOrigin(bx, width);
            int sum = 0;
            int darkest = 255;
            int lightest = 0;
            for (int y = 0; y < kBlock; ++y) {
                auto const* row = luminance.pixels.data() + std::size_t(top + y) * std::size_t(width) + std::size_t(left);
                for (int x = 0; x < kBlock; ++x) {
                    sum += row[x];
                    darkest = std::min<int>(darkest, row[x]);
                    lightest = std::max<int>(lightest, row[x]);
                }
            }
            int point = sum / (kBlock * kBlock);
            if (lightest - darkest <= kMinimumRange) {
                point = darkest / 2;
                // Neighbours above and to the left are already final, because blocks are visited
                // row by row, left to right. The first row and column have no such neighbours and
                // keep half their darkest value.
                if (bx > 0 && by > 0) {
                    int const neighbours = (blackPoint(bx, by - 1) + 2 * blackPoint(bx - 1, by) + blackPoint(bx - 1, by - 1)) / 4;
                    if (darkest < neighbours)
                        point = neighbours;
                }
            }
            blackPoint(bx, by) = point;
        }
    }

    auto binary = sameSize(luminance);
    for (int by = 0; by < blocksHigh; ++by) {
        int const top = blockOrigin(by, luminance.height);
        // Clamping slides the window inward at the edges. With 5 blocks high, as a 40-pixel side
        // gives, every block uses blocks 0-4.
        int const middleY = std::clamp(by, 2, blocksHigh - 3);
        for (int bx = 0; bx < blocksWide; ++bx) {
            int const left = blockOrigin(bx, width);
            int const middleX = std::clamp(bx, 2, blocksWide - 3);
            int sum = 0;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx)
                    sum += blackPoint(middleX + dx, middleY + dy);
            }
            int const threshold = sum / 25;
            // Overlapping edge blocks write their shared pixels twice, and the later block's
            // threshold wins.
            for (int y = 0; y < kBlock; ++y) {
                std::size_t const at = std::size_t(top + y) * std::size_t(width) + std::size_t(left);
                for (int x = 0; x < kBlock; ++x)
                    binary.pixels[at + x] = std::uint8_t(luminance.pixels[at + x] <= threshold ? 0 : 255);
            }
        }
    }
    return binary;
}

}
