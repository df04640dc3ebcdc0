// Drawing through the graphics-context calls: fills, clearing, clipping, stroked lines and
// linear gradients, read back from a bitmap context's pixels.

#include "platform/uikit/cg_context.h"
#include "platform/uikit/drawing_module.h"
#include "platform/uikit/ui_color.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace uikit;

namespace {

// Draws into bitmap image contexts and reads pixels back as 32-bit values.
class CGContextDrawingTest : public uikittest::UIKitFixture {
protected:
    // The picture of a 40 x 20 bitmap (scale 1) filled white, then drawn into.
    Ref<UIImage> draw(std::function<void(CGContextRef)> const& drawing)
    {
        drawing_module::beginImageContext({ 40, 20 }, true, 1);
        CGContextRef c = CGContextCurrent();
        EXPECT_NE(c, nullptr);
        // Pre-filling white makes any pixel the drawing misses read 0xFFFFFFFF.
        CGContextSetRGBFillColor(c, 1, 1, 1, 1);
        CGContextFillRect(c, { { 0, 0 }, { 40, 20 } });
        drawing(c);
        auto image = drawing_module::imageOfCurrentImageContext();
        // The picture is taken before the context ends, since nothing is current afterwards.
        drawing_module::endImageContext();
        return image;
    }

    // The channel helpers read red from the top byte, so a pixel 0xFF0000FF gives red 255 and
    // green 0.
    static int channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }
    static int red(std::uint32_t pixel) { return channel(pixel, 24); }
    static int green(std::uint32_t pixel) { return channel(pixel, 16); }
};

TEST_F(CGContextDrawingTest, fillsAndClearsRectanglesInsideTheClip)
{
    auto image = draw([](CGContextRef c) {
        CGContextSetRGBFillColor(c, 0, 0, 0, 1);
        CGContextSaveGState(c);
        // The clip keeps only columns 0 to 19, so the red rectangle from 10 to 30 shows only from
        // 10 to 19. Column 5 stays white because the rectangle starts at 10.
        CGContextClipToRect(c, { { 0, 0 }, { 20, 20 } });
        CGContextSetFillColorWithColor(c, *UIColor::redColor());
        CGContextFillRect(c, { { 10, 0 }, { 20, 20 } });
        CGContextRestoreGState(c);
        // The restored state fills black again and clips nothing.
        CGContextFillRect(c, { { 36, 0 }, { 4, 4 } });
    });
    EXPECT_EQ(image->pixelAt(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(image->pixelAt(15, 5), 0xFF0000FFu);
    EXPECT_EQ(image->pixelAt(25, 5), 0xFFFFFFFFu) << "outside the clip";
    EXPECT_EQ(image->pixelAt(38, 2), 0x000000FFu);
}

TEST_F(CGContextDrawingTest, strokesAPathOfLines)
{
    auto image = draw([](CGContextRef c) {
        // A 4 pixel line is centred on its path. The vertical segment at x 2 covers columns 0 to
        // 3, and the horizontal one at y 2 covers rows 0 to 3, which is why (1, 6) and (20, 1) are
        // green and (20, 10) is not.
        CGContextSetLineWidth(c, 4);
        CGContextSetRGBStrokeColor(c, 0, 1, 0, 1);
        CGContextMoveToPoint(c, 2, 10);
        CGContextAddLineToPoint(c, 2, 2);
        CGContextAddLineToPoint(c, 30, 2);
        CGContextStrokePath(c);
    });
    EXPECT_EQ(image->pixelAt(1, 6), 0x00FF00FFu);
    EXPECT_EQ(image->pixelAt(20, 1), 0x00FF00FFu);
    EXPECT_EQ(image->pixelAt(20, 10), 0xFFFFFFFFu);
    EXPECT_EQ(image->pixelAt(35, 2), 0xFFFFFFFFu) << "the path ends at x 30";
}

TEST_F(CGContextDrawingTest, clearRectMakesThePixelsTransparent)
{
    // This context is not pre-filled, and the alpha of what is drawn is read from the pixel's low
    // byte.
    drawing_module::beginImageContext({ 10, 10 }, false, 1);
    CGContextRef c = CGContextCurrent();
    CGContextSetRGBFillColor(c, 0, 0, 0, 0.6);
    CGContextFillRect(c, { { 0, 0 }, { 10, 10 } });
    CGContextClearRect(c, { { 2, 2 }, { 6, 6 } });
    auto image = drawing_module::imageOfCurrentImageContext();
    drawing_module::endImageContext();
    EXPECT_EQ(image->pixelAt(5, 5) & 0xFF, 0u);
    // The fill's 0.6 alpha becomes 0.6 × 255 = 153 outside the cleared square, within 1 for
    // rounding.
    EXPECT_NEAR(static_cast<int>(image->pixelAt(0, 0) & 0xFF), 153, 1);
}

// A horizontal gradient from red to green over x 0 to 40, clipped to the left half.
TEST_F(CGContextDrawingTest, linearGradientRunsAlongItsLineInsideTheClip)
{
    // Two opaque RGBA stops, red at 0 and green at 1.
    CGFloat const components[] = { 1, 0, 0, 1, 0, 1, 0, 1 };
    CGFloat const locations[] = { 0, 1 };
    auto gradient = CGGradientCreateWithColorComponents(CGColorSpaceCreateDeviceRGB(), components, locations, 2);
    ASSERT_TRUE(gradient);
    auto image = draw([&](CGContextRef c) {
        CGContextSaveGState(c);
        CGContextClipToRect(c, { { 0, 0 }, { 20, 20 } });
        CGContextDrawLinearGradient(c, gradient, { 0, 10 }, { 40, 10 }, 0);
        CGContextRestoreGState(c);
    });
    EXPECT_GT(red(image->pixelAt(0, 10)), 245);
    EXPECT_LT(green(image->pixelAt(0, 10)), 10);
    // Column 10 is a quarter of the way along the 0 to 40 line, so red is about 255 × 0.75 = 191
    // and green about 64.
    EXPECT_NEAR(red(image->pixelAt(10, 10)), 191, 4);
    EXPECT_NEAR(green(image->pixelAt(10, 10)), 64, 4);
    EXPECT_EQ(image->pixelAt(30, 10), 0xFFFFFFFFu) << "outside the clip";
}

TEST_F(CGContextDrawingTest, gradientDrawsPastItsEndsOnlyWhenExtended)
{
    CGFloat const components[] = { 1, 0, 0, 1, 0, 0, 1, 1 };
    // With no locations given, the stops are spread evenly, here { 0, 1 }.
    auto gradient = CGGradientCreateWithColorComponents(CGColorSpaceCreateDeviceRGB(), components, nullptr, 2);
    ASSERT_EQ(gradient->locations, (std::vector<CGFloat> { 0, 1 }));
    // Without flags the gradient covers only x 10 to 30, leaving x 5 and 35 white. With both flags
    // the end colours extend outward: red before the start and blue past the end.
    auto plain = draw([&](CGContextRef c) { CGContextDrawLinearGradient(c, gradient, { 10, 0 }, { 30, 0 }, 0); });
    EXPECT_EQ(plain->pixelAt(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(plain->pixelAt(35, 5), 0xFFFFFFFFu);
    auto extended = draw([&](CGContextRef c) {
        CGContextDrawLinearGradient(c, gradient, { 10, 0 }, { 30, 0 }, kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation);
    });
    EXPECT_EQ(extended->pixelAt(5, 5), 0xFF0000FFu);
    EXPECT_EQ(extended->pixelAt(35, 5), 0x0000FFFFu);
}

// Colours set in one context never reach the next, even one made where the last one was.
TEST_F(CGContextDrawingTest, eachContextStartsFillingBlack)
{
    // The red fill is set in a context that is then ended. The next context fills with its black
    // default.
    draw([](CGContextRef c) { CGContextSetRGBFillColor(c, 1, 0, 0, 1); });
    drawing_module::beginImageContext({ 4, 4 }, true, 1);
    CGContextRef c = CGContextCurrent();
    CGContextFillRect(c, { { 0, 0 }, { 4, 4 } });
    auto image = drawing_module::imageOfCurrentImageContext();
    drawing_module::endImageContext();
    EXPECT_EQ(image->pixelAt(2, 2), 0x000000FFu);
}

TEST_F(CGContextDrawingTest, nullContextOrNoStopsDrawNothing)
{
    // With no image context open there is no current context. Filling into a null context must do
    // nothing, and zero stops give no gradient.
    EXPECT_EQ(CGContextCurrent(), nullptr);
    CGContextFillRect(nullptr, { { 0, 0 }, { 1, 1 } });
    EXPECT_FALSE(CGGradientCreateWithColorComponents(CGColorSpaceCreateDeviceRGB(), nullptr, nullptr, 0));
}

}
