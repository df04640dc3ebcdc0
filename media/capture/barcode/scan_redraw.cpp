#include "media/capture/barcode/scan_redraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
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

// The loops of the opaque path, built for the wider vector units too where the processor has
// them (chosen once, when the module loads).
#define VX_SCAN_VECTOR_LOOP __attribute__((target_clones("avx2", "default")))

// a * (256 - w) + b * w for each value, at most 255 * 256; false when an alpha value (where
// `colour` is 0) of either side is not 255.
VX_SCAN_VECTOR_LOOP bool blendAcross(std::uint8_t const* first, std::uint8_t const* second, std::uint16_t const* weights,
                                     std::uint8_t const* colour, std::size_t total, std::uint16_t* to)
{
    std::uint8_t opaque = 255;
    for (std::size_t k = 0; k < total; k++) {
        std::uint32_t const wb = weights[k];
        to[k] = static_cast<std::uint16_t>(first[k] * (256 - wb) + second[k] * wb);
        opaque &= static_cast<std::uint8_t>((first[k] & second[k]) | colour[k]);
    }
    return opaque == 255;
}

// Two rows of those blended down into RGBA (an opaque pixel's value is (sum + half) / 2^16),
// then each pixel's luminance as luminanceOf weighs it.
VX_SCAN_VECTOR_LOOP void blendDown(std::uint16_t const* above, std::uint16_t const* below, std::uint32_t wb,
                                   std::uint8_t* row, std::size_t pixels, std::uint8_t* to)
{
    std::uint32_t const wa = 256 - wb;
    for (std::size_t k = 0; k < pixels * 4; k++)
        row[k] = static_cast<std::uint8_t>((above[k] * wa + below[k] * wb + 32768) >> 16);
    for (std::size_t x = 0; x < pixels; x++) {
        // One load a pixel, its bytes in memory order: what the compiler vectorizes here.
        std::uint32_t pixel;
        std::memcpy(&pixel, row + 4 * x, 4);
        std::uint32_t const r = pixel & 0xFF;
        std::uint32_t const g = (pixel >> 8) & 0xFF;
        std::uint32_t const b = (pixel >> 16) & 0xFF;
        to[x] = static_cast<std::uint8_t>((306u * r + 601u * g + 117u * b + 512u) >> 10);
    }
}

// The opaque path in three steps, each a plain loop over arrays the compiler makes vector
// code of: a source row's two taps of each output pixel gathered as RGBA, blended across; two
// such rows blended down into the redraw's RGBA row; its luminance.
class OpaqueResample {
public:
    OpaqueResample(TGZBitmap const& source, std::vector<Tap> const& columns)
        : m_source(source)
        , m_columns(columns)
        , m_weights(columns.size() * 4)
        , m_colourLanes(columns.size() * 4)
        , m_first(columns.size() * 4)
        , m_second(columns.size() * 4)
        , m_row(columns.size() * 4)
    {
        m_firstRuns = runsOf(columns, &Tap::first);
        m_secondRuns = runsOf(columns, &Tap::second);
        for (std::size_t i = 0; i < columns.size(); i++) {
            for (std::size_t c = 0; c < 4; c++) {
                m_weights[i * 4 + c] = static_cast<std::uint16_t>(columns[i].weight);
                m_colourLanes[i * 4 + c] = c < 3 ? 255 : 0;
            }
        }
    }

    std::size_t values() const { return m_row.size(); }

    // The row's a * (256 - w) + b * w for each output value, at most 255 * 256. False when a
    // sampled pixel is not opaque.
    template<int Channels>
    bool across(int row, std::uint16_t* to)
    {
        std::uint8_t const* const line = m_source.pixels.data() + static_cast<std::size_t>(row) * m_source.stride();
        std::size_t const count = m_columns.size();
        std::uint8_t* first = m_first.data();
        std::uint8_t* second = m_second.data();
        if constexpr (Channels == 4) {
            for (auto const& run : m_firstRuns)
                std::memcpy(first + run.to * 4, line + run.from * 4, run.count * 4);
            for (auto const& run : m_secondRuns)
                std::memcpy(second + run.to * 4, line + run.from * 4, run.count * 4);
        } else {
            for (std::size_t i = 0; i < count; i++) {
                std::uint8_t const* a = line + static_cast<std::size_t>(m_columns[i].first) * 3;
                std::uint8_t const* b = line + static_cast<std::size_t>(m_columns[i].second) * 3;
                for (int c = 0; c < 3; c++) {
                    first[i * 4 + c] = a[c];
                    second[i * 4 + c] = b[c];
                }
                first[i * 4 + 3] = 255;
                second[i * 4 + 3] = 255;
            }
        }
        return blendAcross(first, second, m_weights.data(), m_colourLanes.data(), count * 4, to);
    }

    // Two blended rows down into the redraw's row, then its luminance.
    void down(std::uint16_t const* above, std::uint16_t const* below, std::uint32_t wb, std::uint8_t* to)
    {
        blendDown(above, below, wb, m_row.data(), m_columns.size(), to);
    }

private:
    // Output pixels i.. that sample source pixels from.. one after another: one copy each, and
    // near the photo's own size a row has two or three.
    struct Run {
        std::size_t to;
        std::size_t from;
        std::size_t count;
    };

    static std::vector<Run> runsOf(std::vector<Tap> const& taps, int Tap::*source)
    {
        std::vector<Run> runs;
        for (std::size_t i = 0; i < taps.size(); i++) {
            auto const from = static_cast<std::size_t>(taps[i].*source);
            if (!runs.empty() && runs.back().from + runs.back().count == from)
                runs.back().count++;
            else
                runs.push_back({ i, from, 1 });
        }
        return runs;
    }

    TGZBitmap const& m_source;
    std::vector<Tap> const& m_columns;
    std::vector<std::uint16_t> m_weights;
    // 255 for colour values, 0 for alpha: ORed in, only alpha is left to check.
    std::vector<std::uint8_t> m_colourLanes;
    std::vector<Run> m_firstRuns;
    std::vector<Run> m_secondRuns;
    std::vector<std::uint8_t> m_first;
    std::vector<std::uint8_t> m_second;
    std::vector<std::uint8_t> m_row;
};

template<int Channels>
std::optional<LuminancePicture> opaqueLuminance(TGZBitmap const& upright, int width, int height)
{
    LuminancePicture picture { std::max(1, width), std::max(1, height), {} };
    auto const columns = tapsFor(upright.width, picture.width);
    auto const rows = tapsFor(upright.height, picture.height);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    OpaqueResample resample(upright, columns);
    std::vector<std::uint16_t> above(resample.values());
    std::vector<std::uint16_t> below(resample.values());
    int aboveRow = -1;
    int belowRow = -1;
    std::uint8_t* to = picture.pixels.data();
    for (auto const& tap : rows) {
        if (tap.first == belowRow) {
            std::swap(above, below);
            std::swap(aboveRow, belowRow);
        }
        if (tap.first != aboveRow) {
            if (!resample.across<Channels>(tap.first, above.data()))
                return std::nullopt;
            aboveRow = tap.first;
        }
        if (tap.second != belowRow) {
            if (!resample.across<Channels>(tap.second, below.data()))
                return std::nullopt;
            belowRow = tap.second;
        }
        resample.down(above.data(), below.data(), tap.weight, to);
        to += columns.size();
    }
    return picture;
}

}

std::optional<LuminancePicture> opaqueLuminanceForScan(TGZBitmap const& upright, int width, int height)
{
    if (upright.width <= 0 || upright.height <= 0)
        return std::nullopt;
    if (upright.channels == 4)
        return opaqueLuminance<4>(upright, width, height);
    if (upright.channels == 3)
        return opaqueLuminance<3>(upright, width, height);
    return std::nullopt;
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
