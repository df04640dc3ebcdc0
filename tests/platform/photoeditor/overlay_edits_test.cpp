// Draw, text and mosaic edits drawn by the render: in the turned picture's pixels, in order,
// before the frame is cut.

#include "platform/photoeditor/pe_editing_view.h"
#include "platform/photoeditor/pe_image_operations.h"
#include "platform/photoeditor/register_photoeditor_classes.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_color.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using namespace photoeditor;
using uikit::UIImage;

// Red, green, blue, alpha of a pixel.
std::array<int, 4> rgba(UIImage const& image, int x, int y)
{
    // Finds the pixel in the row-major RGBA buffer at 4 bytes a pixel: (2, 1) in a 60-wide picture
    // starts at (60 + 2) * 4 = 248.
    auto const* pixel = image.bitmap().pixels.data() + (std::size_t(y) * image.pixelWidth() + x) * 4;
    return { pixel[0], pixel[1], pixel[2], pixel[3] };
}

Ref<UIImage> plain(int width, int height, std::uint8_t value)
{
    // Fills every channel with value, then sets each fourth byte from index 3, the alpha, to 255,
    // so the picture is opaque; a value of 255 makes it white.
    TGZPixels pixels(std::size_t(width) * height * 4, value);
    for (std::size_t n = 3; n < pixels.size(); n += 4)
        pixels[n] = 255;
    return UIImage::imageWithRGBA(width, height, std::move(pixels));
}

class OverlayEdits : public testsupport::FreshProcessFixture {
protected:
    OverlayEdits()
    {
        uikit::registerUIKitClasses();
        uikit::registerDrawingClasses();
        registerPhotoEditorClasses();
    }

    // The crop covers the whole of the given size, which is the size after the turn: whole(40, 60,
    // 90) suits a 60 x 40 picture turned once.
    static PEEditData whole(int width, int height, int angle = 0)
    {
        return { { { 0, 0 }, { CGFloat(width), CGFloat(height) } }, angle, {} };
    }
};

TEST_F(OverlayEdits, ALineIsDrawnInTheTurnedPicturesPixelsBeforeTheCut)
{
    std::array<int, 4> const red { 255, 0, 0, 255 };
    std::array<int, 4> const white { 255, 255, 255, 255 };
    // A 60 x 40 picture turned once is 40 x 60; the line lies where only the turned one reaches.
    auto data = whole(40, 60, 90);
    // A draw edit from (10, 50) to (30, 50), 6 wide, with no colour of its own; the expectations
    // below find it drawn red.
    data.overlays.push_back({ PEOverlayEdit::Kind::draw, { { 10, 50 }, { 30, 50 } }, {}, 6 });
    auto const drawn = PEEditingView::render(plain(60, 40, 255), data);
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->pixelWidth(), 40);
    ASSERT_EQ(drawn->pixelHeight(), 60);
    // (20, 40) lies 10 above the line's centre, beyond its half-width of 3, and (36, 50) lies 6
    // past the end at x = 30, beyond a round cap of radius 3.
    EXPECT_EQ(rgba(*drawn, 20, 50), red) << "on the line";
    EXPECT_EQ(rgba(*drawn, 20, 40), white) << "beside it";
    EXPECT_EQ(rgba(*drawn, 36, 50), white) << "past its round end";

    // Cut afterwards: a frame from (10, 45) moves the line with it.
    data.cropRect = { { 10, 45 }, { 20, 10 } };
    auto const cut = PEEditingView::render(plain(60, 40, 255), data);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->pixelWidth(), 20);
    EXPECT_EQ(rgba(*cut, 10, 5), red);
    EXPECT_EQ(rgba(*cut, 10, 0), white);

    // A colour of its own, and a later edit over an earlier one.
    data = whole(60, 40);
    data.overlays.push_back({ PEOverlayEdit::Kind::draw, { { 10, 20 }, { 50, 20 } }, {}, 8 });
    data.overlays.push_back({ PEOverlayEdit::Kind::draw, { { 30, 5 }, { 30, 35 } }, {}, 4, uikit::UIColor::blueColor() });
    auto const crossed = PEEditingView::render(plain(60, 40, 255), data);
    ASSERT_TRUE(crossed);
    EXPECT_EQ(rgba(*crossed, 30, 20), (std::array<int, 4> { 0, 0, 255, 255 })) << "the later line on top";
    // At (15, 20) only the earlier red line reaches.
    EXPECT_EQ(rgba(*crossed, 15, 20), red);
}

TEST_F(OverlayEdits, AMosaicPaintsTheLineWithThePicturesTiles)
{
    // Columns alternately black and white: every tile of 4 averages to mid grey.
    TGZPixels pixels(std::size_t(40) * 20 * 4);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            auto* pixel = pixels.data() + (std::size_t(y) * 40 + x) * 4;
            // Odd columns are white and even ones black.
            pixel[0] = pixel[1] = pixel[2] = x % 2 ? 255 : 0;
            pixel[3] = 255;
        }
    }
    auto const striped = UIImage::imageWithRGBA(40, 20, std::move(pixels));
    // A tile of 4 holds two black and two white columns, so it averages 127.5, which the
    // expectations see as 128.
    auto const tiles = PEMosaicImage(striped, 4);
    ASSERT_TRUE(tiles);
    EXPECT_EQ(rgba(*tiles, 0, 0), (std::array<int, 4> { 128, 128, 128, 255 }));
    EXPECT_EQ(rgba(*tiles, 39, 19), (std::array<int, 4> { 128, 128, 128, 255 }));

    auto data = whole(40, 20);
    // A mosaic stroke along y = 10 from x = 4 to x = 36, 8 wide, painted with the picture's tiles
    // instead of a colour.
    data.overlays.push_back({ PEOverlayEdit::Kind::mosaic, { { 4, 10 }, { 36, 10 } }, {}, 8, nullptr, 24, 4 });
    auto const drawn = PEEditingView::render(striped, data);
    ASSERT_TRUE(drawn);
    for (int x : { 16, 17 }) {
        auto const grey = rgba(*drawn, x, 10);
        // Under the stroke, black column 16 and white column 17 both come out near the tiles'
        // grey, within 3.
        EXPECT_NEAR(grey[0], 128, 3) << "under the line, column " << x;
    }
    // Row 1 lies 9 above the stroke, beyond its half-width of 4, so the stripes are untouched
    // there.
    EXPECT_EQ(rgba(*drawn, 16, 1)[0], 0) << "above it the stripes stay";
    EXPECT_EQ(rgba(*drawn, 17, 1)[0], 255);
}

TEST_F(OverlayEdits, TextIsDrawnFromItsFirstPoint)
{
    auto data = whole(120, 60);
    // The first text starts at (60, 10); the second has no points at all.
    data.overlays.push_back({ PEOverlayEdit::Kind::text, { { 60, 10 } }, "WW", 10, uikit::UIColor::blackColor(), 30 });
    data.overlays.push_back({ PEOverlayEdit::Kind::text, {}, "no place", 10, uikit::UIColor::blackColor(), 30 });
    auto const drawn = PEEditingView::render(plain(120, 60, 255), data);
    ASSERT_TRUE(drawn);
    int darkRight = 0;
    int darkLeft = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x)
            (x >= 60 ? darkRight : darkLeft) += rgba(*drawn, x, y)[0] < 128;
    }
    EXPECT_GT(darkRight, 40) << "the letters, right of the point";
    EXPECT_EQ(darkLeft, 0) << "nothing left of it; a text without a point draws nothing";
}

}
