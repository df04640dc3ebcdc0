// The crop step's arithmetic: the aspect ratio a crop size reduces to, and the pixel size the
// frame's label shows at that ratio.

#include "media/capture/crop/crop_pixel_size.h"
#include "media/capture/crop/qn_scale_size_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using namespace media;

TEST(CropAspectRatio, ReducesByTheGreatestCommonDivisor)
{
    struct Case {
        std::int32_t width, height, aspectWidth, aspectHeight;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    Case const cases[] {
        { 300, 200, 3, 2 },
        { 1080, 1920, 9, 16 },
        { 7, 5, 7, 5 },
        { 12, 12, 1, 1 },
        { 1, 1000000, 1, 1000000 },
        // Coprime sides near the 32-bit limit: a trial division from the smaller down would
        // take 2^31 steps; Euclid answers at once.
        { kMax, kMax - 1, kMax, kMax - 1 },
        { kMax, kMax, 1, 1 },
        // A side below 1 leaves both as they are.
        { -4, 6, -4, 6 },
        { 6, -4, 6, -4 },
        { 0, 5, 0, 5 },
        { 5, 0, 5, 0 },
        { std::numeric_limits<std::int32_t>::min(), 2, std::numeric_limits<std::int32_t>::min(), 2 },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(QNScaleSizeModel::aspectWidthHeight(c.width, c.height), c.aspectWidth) << c.width << " x " << c.height;
        EXPECT_EQ(QNScaleSizeModel::aspectHeightWidth(c.width, c.height), c.aspectHeight) << c.width << " x " << c.height;
    }
}

TEST(CropPixelSize, TheLargerSideFollowsTheRatio)
{
    struct Case {
        CropPixelSize measured;
        std::int32_t ratioWidth, ratioHeight;
        CropPixelSize shown;
    };
    Case const cases[] {
        // W >= H: a wider frame takes its width from its height, a taller one the other way.
        { { 1001, 701 }, 3, 2, { 1051, 701 } },
        { { 701, 1001 }, 3, 2, { 701, 467 } },
        { { 500, 500 }, 1, 1, { 500, 500 } },
        // W < H: a taller frame takes its height from its width, a wider one the other way.
        { { 700, 1000 }, 9, 16, { 700, 1244 } },
        { { 1000, 700 }, 9, 16, { 393, 700 } },
        // h x W passes 32 bits.
        { { 3000000000, 1500000000 }, 4, 3, { 2000000000, 1500000000 } },
        { { 40000, 30001 }, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max() - 1,
            { 30001, 30001 } },
        // A ratio side below 1 leaves the measurement.
        { { 1001, 701 }, 0, 2, { 1001, 701 } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(cropPixelSizeAtRatio(c.measured, c.ratioWidth, c.ratioHeight), c.shown)
            << c.measured.width << " x " << c.measured.height << " at " << c.ratioWidth << ":" << c.ratioHeight;
    EXPECT_EQ(cropPixelSizeText({ 1051, 701 }), "1051x701");
}

}
