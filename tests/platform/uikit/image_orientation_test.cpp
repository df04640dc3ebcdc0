// Pictures that lie turned: what a UIImage shows of each EXIF orientation, when its pixels are
// decoded, and redraws into bitmap contexts on the main thread and on a queue at once.

#include "platform/dispatch/queue.h"
#include "platform/dispatch/semaphore.h"
#include "platform/uikit/drawing/ui_graphics.h"
#include "platform/uikit/ui_graphics_image_context.h"
#include "platform/uikit/ui_image.h"
#include "tests/platform/uikit/uikit_fixture.h"
#include "tests/support/test_pictures.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

using testpictures::Colour;
using uikit::UIImage;

namespace {

// Adds nothing to UIKitFixture; the tests share only the helpers below.
class ImageOrientation : public uikittest::UIKitFixture { };

// Stored 32 x 16: top left red, top right green, bottom left blue, bottom right white.
constexpr int kStoredWidth = 32;
// The stored picture is wider than tall, so the quarter-turning orientations, EXIF 5 to 8, show it
// as 16 x 32, and the sizes in the cases tell turned from unturned.
constexpr int kStoredHeight = 16;

// Encodes the same quadrant picture as a JPEG at 95 with the given EXIF orientation tag and wraps
// the bytes in NSData, the form imageWithData takes; only the tag argument changes from case to
// case.
Ref<foundation::NSData> storedQuadrants(int exifOrientation)
{
    auto const jpeg = testpictures::jpegOf(testpictures::quadrants(kStoredWidth, kStoredHeight), 95, exifOrientation);
    return foundation::NSData::create({ jpeg.begin(), jpeg.end() });
}

// Splits a packed pixel into four 8-bit channels, highest byte first: 0x808080ff gives 128, 128,
// 128, 255. The tests read the low byte as alpha, so pixelAt & 0xFF being 0 means clear.
Colour colourOf(std::uint32_t pixel)
{
    return { int(pixel >> 24), int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF) };
}

// The colours at the centres of the shown picture's top left and top right quadrants.
struct TopCorners {
    Colour left;
    Colour right;
};

// Samples at the quarter points of the pixel grid, not the point size, so a scale-2 image is read
// at its full pixels: 32 x 16 gives (8, 4) and (24, 4).
TopCorners topCornersOf(UIImage const& image)
{
    int const w = image.pixelWidth(), h = image.pixelHeight();
    return { colourOf(image.pixelAt(w / 4, h / 4)), colourOf(image.pixelAt(w * 3 / 4, h / 4)) };
}

// A near match, not an exact one, because every path starts from a lossy JPEG; `how` names the way
// of reading that failed.
void expectCorners(TopCorners seen, TopCorners expected, char const* how)
{
    EXPECT_TRUE(testpictures::near(seen.left, expected.left)) << how << ": top left " << testpictures::describe(seen.left);
    EXPECT_TRUE(testpictures::near(seen.right, expected.right)) << how << ": top right " << testpictures::describe(seen.right);
}

// Opaque false and scale 1, so the result has one pixel per point; the image is taken before the
// context is ended, since ending it leaves no current context to read from.
Ref<UIImage> drawnIntoContext(UIImage const& image, CGSize size)
{
    uikit::UIGraphicsBeginImageContextWithOptions(size, false, 1);
    image.drawInRect({ { 0, 0 }, size });
    auto drawn = uikit::UIGraphicsGetImageFromCurrentImageContext();
    uikit::UIGraphicsEndImageContext();
    return drawn;
}

TEST_F(ImageOrientation, EachExifOrientationIsShownUprightByEveryWayOfReadingIt)
{
    using testpictures::kBlue;
    using testpictures::kGreen;
    using testpictures::kRed;
    using testpictures::kWhite;
    // Each row holds the tag, the orientation UIImage must report, the shown size in points
    // (swapped for 5 to 8), and the shown top corners. For 6 the stored left column, red over
    // blue, becomes the shown top row with blue on the left, so the row expects blue then red.
    struct Case {
        int exif;
        uikit::UIImageOrientation orientation;
        CGSize size;
        TopCorners shown;
    } const cases[] = {
        { 1, uikit::UIImageOrientationUp, { 32, 16 }, { kRed, kGreen } },
        { 2, uikit::UIImageOrientationUpMirrored, { 32, 16 }, { kGreen, kRed } },
        { 3, uikit::UIImageOrientationDown, { 32, 16 }, { kWhite, kBlue } },
        { 4, uikit::UIImageOrientationDownMirrored, { 32, 16 }, { kBlue, kWhite } },
        { 5, uikit::UIImageOrientationLeftMirrored, { 16, 32 }, { kRed, kBlue } },
        { 6, uikit::UIImageOrientationRight, { 16, 32 }, { kBlue, kRed } },
        { 7, uikit::UIImageOrientationRightMirrored, { 16, 32 }, { kWhite, kGreen } },
        { 8, uikit::UIImageOrientationLeft, { 16, 32 }, { kGreen, kWhite } },
    };
    // Each case reads the same picture five ways: its own pixels, a redraw, a PNG and a JPEG round
    // trip, and the CGImage wrapped again.
    for (auto const& c : cases) {
        SCOPED_TRACE("EXIF orientation " + std::to_string(c.exif));
        auto const image = UIImage::imageWithData(storedQuadrants(c.exif));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->imageOrientation(), c.orientation);
        EXPECT_EQ(image->size(), c.size);
        // Made from data, the image has scale 1, so its pixel width equals its width in points.
        EXPECT_EQ(image->pixelWidth(), c.size.width);
        expectCorners(topCornersOf(*image), c.shown, "pixels");

        auto const drawn = drawnIntoContext(*image, image->size());
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->size(), c.size);
        expectCorners(topCornersOf(*drawn), c.shown, "drawInRect:");

        // Encoding puts the orientation into the pixels themselves, so the reread image reports Up
        // yet shows the same corners.
        auto const png = UIImage::imageWithData(image->pngData());
        ASSERT_TRUE(png);
        EXPECT_EQ(png->imageOrientation(), uikit::UIImageOrientationUp) << "no orientation written";
        expectCorners(topCornersOf(*png), c.shown, "PNG");
        auto const jpeg = UIImage::imageWithData(image->jpegData(0.95));
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(jpeg->imageOrientation(), uikit::UIImageOrientationUp) << "no orientation written";
        expectCorners(topCornersOf(*jpeg), c.shown, "JPEG");

        // The stored picture, shown again with the orientation or as it lies.
        auto const again = UIImage::imageWithCGImage(image->CGImage(), 2, c.orientation);
        ASSERT_TRUE(again);
        // Scale 2 halves the point size while the pixels stay as they were: for EXIF 6, 16 x 32
        // points become 8 x 16.
        EXPECT_EQ(again->size(), (CGSize { c.size.width / 2, c.size.height / 2 }));
        expectCorners(topCornersOf(*again), c.shown, "the same picture");
        // With Up the CGImage shows as it lies, 32 x 16 with red and green on top, whatever the
        // tag was, so the CGImage holds the stored pixels and the orientation is applied only on
        // top of them.
        auto const asStored = UIImage::imageWithCGImage(image->CGImage(), 1, uikit::UIImageOrientationUp);
        EXPECT_EQ(asStored->size(), (CGSize { kStoredWidth, kStoredHeight }));
        expectCorners(topCornersOf(*asStored), { kRed, kGreen }, "as stored");
    }
    // A null CGImage, a zero scale and a raw orientation value of 8 each give no image.
    EXPECT_FALSE(UIImage::imageWithCGImage(nullptr, 1, uikit::UIImageOrientationUp));
    auto const picture = UIImage::imageWithData(storedQuadrants(1))->CGImage();
    EXPECT_FALSE(UIImage::imageWithCGImage(picture, 0, uikit::UIImageOrientationUp));
    EXPECT_FALSE(UIImage::imageWithCGImage(picture, 1, 8));
}

// The EXIF 6 picture is 16 x 32 points, drawn at (4, 8) into a 20 x 40 context at scale 1.
TEST_F(ImageOrientation, DrawAtPointDrawsAtTheShownSize)
{
    auto const image = UIImage::imageWithData(storedQuadrants(6));
    uikit::UIGraphicsBeginImageContextWithOptions({ 20, 40 }, false, 1);
    image->drawAtPoint({ 4, 8 });
    auto const drawn = uikit::UIGraphicsGetImageFromCurrentImageContext();
    uikit::UIGraphicsEndImageContext();
    ASSERT_TRUE(drawn);
    // (2, 2) lies above and to the left of the drawn origin; the context is not opaque, so alpha
    // stays 0 there.
    EXPECT_EQ(drawn->pixelAt(2, 2) & 0xFF, 0u) << "outside the picture";
    // The picture spans x 4 to 20 and y 8 to 40; (8, 16) is in its top left quarter, blue for
    // orientation 6, and (16, 16) in its top right, red.
    EXPECT_TRUE(testpictures::near(colourOf(drawn->pixelAt(4 + 4, 8 + 8)), testpictures::kBlue));
    EXPECT_TRUE(testpictures::near(colourOf(drawn->pixelAt(4 + 12, 8 + 8)), testpictures::kRed));
    EXPECT_EQ(drawn->pixelAt(4 + 16, 8 + 8) & 0xFF, 0u) << "past the picture's 16 points";
}

TEST_F(ImageOrientation, AnImageMadeFromDataDecodesOnlyWhenItsPixelsAreAskedFor)
{
    // The decode counter is shared by the whole program, so the test compares against this
    // snapshot rather than against zero.
    auto const decodes = uikit::CGImage::decodesSoFar();
    auto const image = UIImage::imageWithData(storedQuadrants(6));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize { 16, 32 }));
    EXPECT_EQ(image->pixelHeight(), 32);
    EXPECT_EQ(image->imageOrientation(), uikit::UIImageOrientationRight);
    EXPECT_EQ(uikit::CGImage::decodesSoFar(), decodes) << "the header tells size and orientation";

    // A redraw to a quarter of the size decodes at the decoder's quarter scale, and keeps nothing.
    TGZBitmap scratch;
    // A small request decodes into the caller's scratch bitmap and returns a reference to it, so
    // nothing is kept by the image.
    auto const& small = image->bitmapCovering(4, 8, scratch);
    EXPECT_EQ(&small, &scratch);
    EXPECT_EQ(small.width, 4);
    EXPECT_EQ(small.height, 8);
    // (1, 1) of the 4 x 8 bitmap lies in its top left quarter, blue for orientation 6.
    EXPECT_TRUE(testpictures::near(colourOf(UIImage::imageWithBitmap(small)->pixelAt(1, 1)), testpictures::kBlue));
    EXPECT_EQ(uikit::CGImage::decodesSoFar(), decodes + 1);

    // Reading pixels forces a full decode; pngData then reuses it.
    expectCorners(topCornersOf(*image), { testpictures::kBlue, testpictures::kRed }, "pixels");
    EXPECT_TRUE(image->pngData());
    // Once full pixels are held, the same small request returns them at their width of 16 instead
    // of filling scratch.
    EXPECT_EQ(image->bitmapCovering(4, 8, scratch).width, 16) << "decoded pixels are used once there";
    // Two decodes in all: the quarter-scale one and a single full one shared by pixel reads, PNG
    // and later requests.
    EXPECT_EQ(uikit::CGImage::decodesSoFar(), decodes + 2) << "decoded once for all";
}

TEST_F(ImageOrientation, BytesChangedAfterTheImageWasMadeDoNotChangeIt)
{
    auto const bytes = storedQuadrants(1)->bytes();
    auto data = foundation::NSMutableData::create(bytes);
    auto const image = UIImage::imageWithData(data);
    ASSERT_TRUE(image);
    // All the caller's bytes are zeroed after the image was made; since decoding waits until
    // pixels are asked for, the test requires the image to hold bytes of its own.
    data->mutableBytes().assign(bytes.size(), 0);
    expectCorners(topCornersOf(*image), { testpictures::kRed, testpictures::kGreen }, "pixels");
}

// Each thread draws into its own contexts: the queue's context, begun before the main thread's
// and drawn into while the main thread's is current there, still gets only the queue's drawing.
TEST_F(ImageOrientation, ARedrawOnAQueueRunsBesideOneOnTheMainThread)
{
    auto const turned = UIImage::imageWithData(storedQuadrants(6));
    auto const plain = UIImage::imageWithData(storedQuadrants(1));
    // queueBegun orders the queue's begin before the main thread's, mainBegun lets the queue draw
    // only once the main thread's context is current, and queueDone holds the main thread until
    // the queue has finished.
    dispatch::Semaphore queueBegun, mainBegun, queueDone;
    Ref<UIImage> fromQueue;
    dispatch::globalQueue().async([&] {
        uikit::UIGraphicsBeginImageContextWithOptions(turned->size(), false, 1);
        queueBegun.signal();
        mainBegun.wait();
        turned->drawInRect({ { 0, 0 }, turned->size() });
        fromQueue = uikit::UIGraphicsGetImageFromCurrentImageContext();
        uikit::UIGraphicsEndImageContext();
        queueDone.signal();
    });
    queueBegun.wait();
    uikit::UIGraphicsBeginImageContextWithOptions(plain->size(), false, 1);
    mainBegun.signal();
    // While the main thread waits here its own context stays open, so the queue's draw, get and
    // end all happen while both contexts are current.
    queueDone.wait();
    plain->drawInRect({ { 0, 0 }, plain->size() });
    auto const fromMain = uikit::UIGraphicsGetImageFromCurrentImageContext();
    uikit::UIGraphicsEndImageContext();

    ASSERT_TRUE(fromQueue);
    ASSERT_TRUE(fromMain);
    EXPECT_EQ(fromQueue->size(), (CGSize { 16, 32 }));
    expectCorners(topCornersOf(*fromQueue), { testpictures::kBlue, testpictures::kRed }, "the queue's");
    EXPECT_EQ(fromMain->size(), (CGSize { 32, 16 }));
    expectCorners(topCornersOf(*fromMain), { testpictures::kRed, testpictures::kGreen }, "the main thread's");
    // With both contexts ended, the main thread has no current context left.
    EXPECT_FALSE(uikit::UIGraphicsGetImageFromCurrentImageContext()) << "every context ended";
}

}

// A picture drawn onto whole pixels at its own size is composed straight from its stored pixels;
// what that gives must be what cairo's own painting gives (forced here by drawing into a group),
// for every orientation, partial transparency over what the context holds, and a context of
// another scale.
TEST_F(ImageOrientation, APictureDrawnPixelForPixelMatchesCairosPainting)
{
    // Stored 37 x 23 (tiles of 32 end inside it), every alpha from clear to opaque.
    TGZBitmap stored { 37, 23, 4, {} };
    // The buffer is sized from stride times height rather than width times 4.
    stored.pixels.resize(stored.stride() * stored.height);
    for (std::size_t i = 0; i < stored.pixels.size(); i += 4) {
        stored.pixels[i] = static_cast<std::uint8_t>(i * 7);
        stored.pixels[i + 1] = static_cast<std::uint8_t>(i * 13 + 5);
        stored.pixels[i + 2] = static_cast<std::uint8_t>(i / 3);
        // i steps by 4, so alpha runs through every kind: i 0 gives 255, i 16 (16 % 5 == 1) gives
        // 0, and i 4 gives 4 * 11 = 44, a partial value.
        stored.pixels[i + 3] = static_cast<std::uint8_t>(i % 5 == 0 ? 255 : i % 5 == 1 ? 0 : i * 11);
    }
    auto const picture = uikit::CGImage::imageWithBitmap(stored);
    // Fills the context first with a translucent colour, so that partial alpha is blended over
    // existing content; with throughGroup the picture goes into a cairo group that is then
    // painted, which per the test's own comment forces cairo's painting.
    auto drawn = [](UIImage const& image, CGFloat scale, bool throughGroup) {
        uikit::UIGraphicsBeginImageContextWithOptions({ 60, 50 }, false, scale);
        cairo_t* cr = uikit::UIGraphicsGetCurrentContext();
        cairo_set_source_rgba(cr, 0.2, 0.5, 0.9, 0.6);
        cairo_paint(cr);
        if (throughGroup)
            cairo_push_group(cr);
        // The origin is always (3, 5) device pixels: at scale 2 it is (1.5, 2.5) points, and the
        // image, also made at scale 2, covers 18.5 x 11.5 points, its 37 x 23 pixels.
        image.drawInRect({ { 3 / scale, 5 / scale }, image.size() });
        if (throughGroup) {
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
        }
        auto result = uikit::UIGraphicsGetImageFromCurrentImageContext();
        uikit::UIGraphicsEndImageContext();
        return result;
    };
    for (CGFloat scale : { 1.0, 2.0 }) {
        // Every orientation from Up to RightMirrored is checked, at each of the two scales.
        for (int orientation = uikit::UIImageOrientationUp; orientation <= uikit::UIImageOrientationRightMirrored; ++orientation) {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", orientation " + std::to_string(orientation));
            auto const image = UIImage::imageWithCGImage(picture, scale, orientation);
            auto const direct = drawn(*image, scale, false);
            auto const painted = drawn(*image, scale, true);
            ASSERT_TRUE(direct && painted);
            // The pixels must match byte for byte, not just nearly.
            EXPECT_TRUE(direct->pixels() == painted->pixels());
        }
    }
}
