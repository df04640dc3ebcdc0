#include "media/capture/barcode/scan_redraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace media::barcode {

namespace {

// Where an output pixel samples along one axis: two source pixels and the second's weight of 256.
struct Tap {
    int first;
    int second;
    std::uint32_t weight;
};

std::vector<Tap> tapsFor(int from, int to)
{
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    double const step = static_cast<double>(from) / to;
    for (int i = 0; i < to; i++) {
        double const at = std::max(0.0, (i + 0.5) * step - 0.5);
        int const first = std::min(static_cast<int>(at), from - 1);
        int const second = std::min(first + 1, from - 1);
        taps[static_cast<std::size_t>(i)] = { first, second, static_cast<std::uint32_t>(std::lround((at - first) * 256)) };
    }
    return taps;
}

// One source row resampled across, four values a pixel scaled by 256: colours weighted by
// alpha (so by 255 more) and the alpha itself; a three-channel row counts as opaque.
void across(TGZBitmap const& source, int row, std::vector<Tap> const& taps, std::vector<std::uint32_t>& out)
{
    std::uint8_t const* const line = source.pixels.data() + static_cast<std::size_t>(row) * source.stride();
    int const channels = source.channels;
    std::uint32_t* to = out.data();
    for (auto const& tap : taps) {
        std::uint8_t const* a = line + static_cast<std::size_t>(tap.first) * channels;
        std::uint8_t const* b = line + static_cast<std::size_t>(tap.second) * channels;
        std::uint32_t const wb = tap.weight;
        std::uint32_t const wa = 256 - wb;
        std::uint32_t const alphaA = channels == 4 ? a[3] * wa : 255 * wa;
        std::uint32_t const alphaB = channels == 4 ? b[3] * wb : 255 * wb;
        to[0] = a[0] * alphaA + b[0] * alphaB;
        to[1] = a[1] * alphaA + b[1] * alphaB;
        to[2] = a[2] * alphaA + b[2] * alphaB;
        to[3] = alphaA + alphaB;
        to += 4;
    }
}

}

TGZBitmap redrawnForScan(TGZBitmap const& upright, int width, int height)
{
    TGZBitmap out;
    out.width = std::max(1, width);
    out.height = std::max(1, height);
    out.channels = 4;
    TGZAllocatePixels(out);
    auto const columns = tapsFor(upright.width, out.width);
    auto const rows = tapsFor(upright.height, out.height);
    std::vector<std::uint32_t> above(static_cast<std::size_t>(out.width) * 4);
    std::vector<std::uint32_t> below(above.size());
    int aboveRow = -1;
    int belowRow = -1;
    std::uint8_t* to = out.pixels.data();
    for (auto const& tap : rows) {
        if (tap.first == belowRow) {
            std::swap(above, below);
            std::swap(aboveRow, belowRow);
        }
        if (tap.first != aboveRow) {
            across(upright, tap.first, columns, above);
            aboveRow = tap.first;
        }
        if (tap.second != belowRow) {
            across(upright, tap.second, columns, below);
            belowRow = tap.second;
        }
        std::uint64_t const wb = tap.weight;
        std::uint64_t const wa = 256 - wb;
        for (std::size_t i = 0; i < above.size(); i += 4) {
            std::uint64_t const alpha = above[i + 3] * wa + below[i + 3] * wb;
            if (alpha == 0) {
                to[0] = to[1] = to[2] = to[3] = 0;
            } else {
                for (std::size_t c = 0; c < 3; c++)
                    to[c] = static_cast<std::uint8_t>((above[i + c] * wa + below[i + c] * wb + alpha / 2) / alpha);
                to[3] = static_cast<std::uint8_t>((alpha + 32768) >> 16);
            }
            to += 4;
        }
    }
    return out;
}

}
