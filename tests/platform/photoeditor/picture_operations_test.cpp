// The editor's picture operations: scale-to-fit, the pixel cap, turns and crops.

#include "platform/image/image_decoder.h"
#include "platform/photoeditor/pe_image_operations.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace photoeditor;
using uikit::UIImage;

// Wraps the test picture's pixels in a UIImage; the turn test reads its top-left corner as red and
// its bottom-left as blue.
Ref<UIImage> quadrantImage(int width, int height)
{
    auto picture = testpictures::quadrants(width, height);
    return UIImage::imageWithRGBA(picture.width, picture.height, std::move(picture.pixels));
}

TEST(PictureOperations, ScaleToFitKeepsTheAspectInsideTheBounds)
{
    struct Case {
        CGSize size, bounds, fitted;
    };
    // The smaller ratio decides: 4000 x 3000 into 300 x 300 scales by min(0.075, 0.1) = 0.075 to
    // give 300 x 225. A zero side on either size gives 0 x 0.
    Case const cases[] {
        { { 4000, 3000 }, { 300, 300 }, { 300, 225 } },
        { { 3000, 4000 }, { 300, 300 }, { 225, 300 } },
        { { 100, 50 }, { 400, 400 }, { 400, 200 } },
        { { 10000, 1 }, { 100, 100 }, { 100, 1 } },
        { { 0, 50 }, { 100, 100 }, { 0, 0 } },
        { { 100, 50 }, { 0, 100 }, { 0, 0 } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(PEScaleSizeToFit(c.size, c.bounds), c.fitted) << c.size.width << " x " << c.size.height;
}

TEST(PictureOperations, ResultsPastThePixelCapAreRefusedBeforeAllocating)
{
    long long const cap = static_cast<long long>(image::kMaxPixels);
    struct Case {
        long long width, height;
        bool fits;
    };
    // The largest long long times 2 must be refused rather than overflow, and zero or negative
    // sides never fit.
    Case const cases[] {
        { 4000, 3000, true },
        { cap, 1, true },
        { cap + 1, 1, false },
        { 1 << 13, 1 << 13, true },
        { (1 << 13) + 1, 1 << 13, false },
        { std::numeric_limits<long long>::max(), 2, false },
        { 0, 10, false },
        { -5, 10, false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(PEFitsPixelCap(c.width, c.height), c.fits) << c.width << " x " << c.height;
    auto picture = quadrantImage(8, 6);
    // PEScaledImage answers null for a target past the cap or with a zero side; 4 x 3 halves the 8
    // x 6 picture.
    EXPECT_FALSE(PEScaledImage(picture, 100000, 100000));
    EXPECT_FALSE(PEScaledImage(picture, 0, 6));
    auto scaled = PEScaledImage(picture, 4, 3);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelWidth(), 4);
}

TEST(PictureOperations, TurnsAreClockwiseForPositiveAnglesAndCropsStayInside)
{
    auto picture = quadrantImage(60, 40);
    auto const red = picture->pixelAt(0, 0);
    auto const blue = picture->pixelAt(0, 39);
    // A clockwise quarter turn brings the bottom-left corner to the top left.
    auto clockwise = PETurnedImage(picture, 90);
    ASSERT_TRUE(clockwise);
    EXPECT_EQ(clockwise->pixelWidth(), 40);
    EXPECT_EQ(clockwise->pixelAt(0, 0), blue);
    // A counter-clockwise one takes the top-left corner to the bottom left.
    auto counter = PETurnedImage(picture, -90);
    // Red at (0, 0) ends at (0, 59), the bottom left of the 40 x 60 result.
    EXPECT_EQ(counter->pixelAt(0, 59), red);
    // A full turn answers the very same object; an angle that is no multiple of 90 answers null.
    EXPECT_EQ(PETurnedImage(picture, 360).get(), picture.get());
    EXPECT_FALSE(PETurnedImage(picture, 45));

    // The crop is clipped to the picture: from (50, 30), 100 x 100 leaves 60 - 50 = 10 by 40 - 30
    // = 10. A rect starting at x = 70 lies wholly outside, so the second crop answers null.
    auto cropped = PECroppedImage(picture, { { 50, 30 }, { 100, 100 } });
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->pixelWidth(), 10);
    EXPECT_EQ(cropped->pixelHeight(), 10);
    EXPECT_FALSE(PECroppedImage(picture, { { 70, 0 }, { 10, 10 } }));
}

}
