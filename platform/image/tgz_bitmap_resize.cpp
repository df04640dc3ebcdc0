#include "platform/image/tgz_bitmap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The source pixels one destination pixel draws on, and their weights (summing to 1).
struct Taps {
    int first { 0 };
    std::vector<float> weights;
};

std::vector<Taps> tapsFor(int sourceSize, int targetSize)
{
    double const scale = static_cast<double>(sourceSize) / targetSize;
    double const support = std::max(1.0, scale);
    std::vector<Taps> all(static_cast<std::size_t>(targetSize));
    for (int i = 0; i < targetSize; ++i) {
        double const center = (i + 0.5) * scale;
        int const first = std::max(0, static_cast<int>(std::floor(center - support)));
        int const last = std::min(sourceSize - 1, static_cast<int>(std::ceil(center + support)));
        Taps& taps = all[static_cast<std::size_t>(i)];
        taps.first = first;
        // The pixel under the centre always weighs at least a half, so the sum is never 0.
        double sum = 0;
        for (int s = first; s <= last; ++s) {
            double const weight = std::max(0.0, 1.0 - std::abs(s + 0.5 - center) / support);
            taps.weights.push_back(static_cast<float>(weight));
            sum += weight;
        }
        for (auto& weight : taps.weights)
            weight = static_cast<float>(weight / sum);
    }
    return all;
}

std::uint8_t toByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

// One source row at the new width, colours weighted by alpha, as floats. Made for each channel
// count, so that the loops over the channels unroll.
template<int Channels>
void resizeRowOf(std::uint8_t const* in, std::vector<Taps> const& across, float* out)
{
    constexpr bool alpha = Channels == 4;
    constexpr int colourChannels = alpha ? 3 : Channels;
    for (std::size_t x = 0; x < across.size(); ++x) {
        Taps const& taps = across[x];
        float sums[Channels] = {};
        std::uint8_t const* p = in + static_cast<std::size_t>(taps.first) * Channels;
        for (float const weight : taps.weights) {
            float const cover = alpha ? weight * p[Channels - 1] * (1.0f / 255.0f) : weight;
            for (int c = 0; c < colourChannels; ++c)
                sums[c] += cover * p[c];
            if constexpr (alpha)
                sums[3] += weight * p[3];
            p += Channels;
        }
        for (int c = 0; c < Channels; ++c)
            out[x * Channels + c] = sums[c];
    }
}

void resizeRow(TGZBitmap const& source, int y, std::vector<Taps> const& across, float* out)
{
    std::uint8_t const* in = &source.pixels[static_cast<std::size_t>(y) * source.stride()];
    if (source.hasAlpha())
        resizeRowOf<4>(in, across, out);
    else
        resizeRowOf<3>(in, across, out);
}

}

TGZBitmap TGZResized(TGZBitmap&& source, int width, int height)
{
    if (std::max(1, width) == source.width && std::max(1, height) == source.height)
        return std::move(source);
    return TGZResized(static_cast<TGZBitmap const&>(source), width, height);
}

TGZBitmap TGZResized(TGZBitmap const& source, int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == source.width && height == source.height)
        return source;
    int const channels = source.channels;
    bool const alpha = source.hasAlpha();
    int const colourChannels = alpha ? 3 : channels;
    auto const across = tapsFor(source.width, width);
    auto const down = tapsFor(source.height, height);

    // Source rows at the new width are made as the output rows first need them and kept in a
    // ring just large enough for one output row's taps, so memory stays a few rows.
    std::size_t ringRows = 1;
    for (auto const& taps : down)
        ringRows = std::max(ringRows, taps.weights.size());
    std::size_t const rowFloats = static_cast<std::size_t>(width) * channels;
    std::vector<float> ring(ringRows * rowFloats);
    int nextRow = 0;
    auto rowAt = [&](int y) { return &ring[(static_cast<std::size_t>(y) % ringRows) * rowFloats]; };

    TGZBitmap result;
    result.width = width;
    result.height = height;
    result.channels = channels;
    result.pixels.resize(result.stride() * height);
    std::vector<float> line(rowFloats);
    for (int y = 0; y < height; ++y) {
        Taps const& taps = down[static_cast<std::size_t>(y)];
        int const last = taps.first + static_cast<int>(taps.weights.size());
        // Rows before the window are never needed again (taps only move down).
        nextRow = std::max(nextRow, taps.first);
        for (; nextRow < last; ++nextRow)
            resizeRow(source, nextRow, across, rowAt(nextRow));
        std::fill(line.begin(), line.end(), 0.0f);
        for (std::size_t t = 0; t < taps.weights.size(); ++t) {
            float const* in = rowAt(taps.first + static_cast<int>(t));
            float const weight = taps.weights[t];
            for (std::size_t i = 0; i < rowFloats; ++i)
                line[i] += weight * in[i];
        }
        std::uint8_t* out = &result.pixels[static_cast<std::size_t>(y) * result.stride()];
        for (int x = 0; x < width; ++x) {
            float const* p = &line[static_cast<std::size_t>(x) * channels];
            std::uint8_t* q = out + static_cast<std::size_t>(x) * channels;
            float const coverage = alpha ? p[3] / 255.0f : 1.0f;
            for (int c = 0; c < colourChannels; ++c)
                q[c] = coverage > 0 ? toByte(p[c] / coverage) : 0;
            if (alpha)
                q[3] = toByte(p[3]);
        }
    }
    return result;
}
