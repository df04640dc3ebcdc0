/*
 * Tests GIF decoding through CGImageSource, the lower-level index, reader and decode calls, and
 * animated UIImages. Each test describes a Gif with the testpictures helpers, encodes it with
 * gifOf, reads it back and compares pixels packed as RGBA with red in the top byte. The
 * compositing cases decode chosen frames to check disposal, transparency, interlacing, local
 * palettes and clipping. Other tests cover large frames, out-of-order access, per-frame delay
 * properties, the pixel cap, truncated data and animation driven by the fixture's clock. A decoded
 * frame is the whole screen after compositing over what earlier frames left, not the frame by
 * itself.
 */
#include "platform/foundation/ns_number.h"
#include "platform/image/gif_codec.h"
#include "platform/image/image_decoder.h"
#include "platform/uikit/cg_image_source.h"
#include "platform/uikit/ui_graphics_image_context.h"
#include "platform/uikit/ui_image.h"
#include "tests/platform/uikit/uikit_fixture.h"
#include "tests/support/test_gifs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using foundation::NSData;
using foundation::NSDictionary;
using foundation::NSNumber;
using testpictures::Gif;
using testpictures::GifFrame;
using testpictures::filledFrame;
using uikit::CGImageSource;
using uikit::UIImage;

// Expected pixels, packed the way pixelOf packs them: red in the top byte and alpha in the lowest,
// so kClear is fully transparent.
constexpr std::uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF, kClear = 0;
constexpr std::uint32_t kYellow = 0xFFFF00FF;

Ref<NSData> dataOf(Gif const& gif)
{
    // gifOf gives the encoded file, whose bytes go into NSData for CGImageSource and UIImage.
    auto const bytes = testpictures::gifOf(gif);
    return NSData::create({ bytes.begin(), bytes.end() });
}

std::uint32_t pixelOf(TGZBitmap const& bitmap, int x, int y)
{
    // Bitmaps are row-major with 4 bytes a pixel, so pixel (x, y) starts at (y * width + x) * 4.
    // For example, (3, 1) in a 4-wide bitmap starts at byte 28. y is widened to size_t before the
    // multiplication.
    std::uint8_t const* p = &bitmap.pixels[(static_cast<std::size_t>(y) * bitmap.width + x) * 4];
    // The four bytes, read as R, G, B, A, pack into one value with R highest.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A 4 x 4 screen of red, green, blue and white.
Gif screenOf(std::vector<GifFrame> frames) { return Gif { 4, 4, { testpictures::kRed, testpictures::kGreen, testpictures::kBlue, testpictures::kWhite }, std::move(frames) }; }

// Returns a copy of the frame with its disposal set. As the case names show, the cases use 1 for
// keep, 2 for background and 3 for previous, and leave it unset otherwise.
GifFrame withDisposal(GifFrame frame, int disposal)
{
    frame.disposal = disposal;
    return frame;
}

// A pixel to check, with the packed colour expected there.
struct Probe {
    int x, y;
    std::uint32_t rgba;
};

// One compositing check: the gif, the frame index to decode and the probes to compare.
struct CompositingCase {
    char const* name;
    Gif gif;
    std::size_t frame;
    std::vector<Probe> probes;
};

// Ten rows, each its own colour, stored in the passes of an interlaced frame.
Gif interlacedRows()
{
    // A 2 x 10 screen whose file palette starts empty; the ten row colours are pushed next.
    Gif gif { 2, 10, {}, {} };
    for (int row = 0; row < 10; ++row)
        gif.palette.push_back({ row * 25, 255 - row * 25, row % 2 * 255, 255 });
    GifFrame frame = filledFrame(0, 0, 2, 10, 0);
    for (int row = 0; row < 10; ++row)
        std::memset(frame.indexes.data() + row * 2, row, 2);
    // With interlaced set, the rows are stored in pass order, so they land right only if the
    // decoder puts each one back in its place.
    frame.interlaced = true;
    gif.frames.push_back(std::move(frame));
    return gif;
}

std::vector<Probe> interlacedProbes()
{
    std::vector<Probe> probes;
    for (int row = 0; row < 10; ++row)
        probes.push_back({ 1, row, std::uint32_t(row * 25) << 24 | std::uint32_t(255 - row * 25) << 16 | std::uint32_t(row % 2 * 255) << 8 | 0xFF });
    return probes;
}

GifFrame transparentChecker()
{
    // Index 3 (white) is see-through; the others are green.
    GifFrame frame = filledFrame(0, 0, 4, 4, 1);
    // The even indexes, x 0 and 2 of each 4-pixel row, become the transparent index 3; x 1 and 3
    // stay 1.
    for (std::size_t i = 0; i < frame.indexes.size(); i += 2)
        frame.indexes[i] = 3;
    frame.transparentIndex = 3;
    return frame;
}

GifFrame yellowOwnPalette()
{
    GifFrame frame = filledFrame(0, 0, 4, 4, 0);
    // The frame's own one-colour palette makes index 0 yellow instead of the file's red.
    frame.palette = { { 255, 255, 0, 255 } };
    return frame;
}

std::vector<CompositingCase> compositingCases()
{
    // In the first case, frame 0 fills red, frame 1 paints green over (1,1) to (2,2) and frame 2
    // paints blue at (0,0); by frame 2 all three remain, so (3,3) is still red. Background
    // disposal turns its rectangle clear, not back to the red beneath. In previous after previous,
    // frame 1 is undone before frame 2 and frame 2 before frame 3, so only red and frame 3's white
    // at (3,3) show. The 2 x 2 frame at (3,3) draws only its one on-screen pixel.
    return {
        { "unspecified disposal keeps the frame", screenOf({ filledFrame(0, 0, 4, 4, 0), filledFrame(1, 1, 2, 2, 1), filledFrame(0, 0, 1, 1, 2) }), 2,
            { { 0, 0, kBlue }, { 1, 1, kGreen }, { 2, 2, kGreen }, { 3, 3, kRed } } },
        { "keep", screenOf({ withDisposal(filledFrame(0, 0, 4, 4, 0), 1), withDisposal(filledFrame(2, 2, 2, 2, 1), 1) }), 1,
            { { 0, 0, kRed }, { 1, 1, kRed }, { 2, 2, kGreen }, { 3, 3, kGreen } } },
        { "background clears the frame's rectangle", screenOf({ filledFrame(0, 0, 4, 4, 0), withDisposal(filledFrame(0, 0, 2, 2, 1), 2), filledFrame(3, 3, 1, 1, 2) }), 2,
            { { 0, 0, kClear }, { 1, 1, kClear }, { 2, 2, kRed }, { 3, 3, kBlue } } },
        { "background is drawn until the next frame", screenOf({ filledFrame(0, 0, 4, 4, 0), withDisposal(filledFrame(0, 0, 2, 2, 1), 2), filledFrame(3, 3, 1, 1, 2) }), 1,
            { { 0, 0, kGreen }, { 2, 2, kRed } } },
        { "previous restores what lay under the frame", screenOf({ withDisposal(filledFrame(0, 0, 4, 4, 0), 1), withDisposal(filledFrame(0, 0, 3, 3, 1), 3), filledFrame(3, 3, 1, 1, 2) }), 2,
            { { 0, 0, kRed }, { 2, 2, kRed }, { 3, 3, kBlue } } },
        { "previous on the first frame restores the empty screen", screenOf({ withDisposal(filledFrame(0, 0, 2, 2, 0), 3), filledFrame(3, 3, 1, 1, 2) }), 1,
            { { 0, 0, kClear }, { 1, 1, kClear }, { 3, 3, kBlue } } },
        { "previous after previous restores the frame before both", screenOf({ filledFrame(0, 0, 4, 4, 0), withDisposal(filledFrame(0, 0, 2, 2, 1), 3), withDisposal(filledFrame(1, 1, 2, 2, 2), 3), filledFrame(3, 3, 1, 1, 3) }), 3,
            { { 0, 0, kRed }, { 1, 1, kRed }, { 2, 2, kRed }, { 3, 3, kWhite } } },
        { "transparent pixels show what lies under them", screenOf({ filledFrame(0, 0, 4, 4, 0), transparentChecker() }), 1,
            { { 0, 0, kRed }, { 1, 0, kGreen }, { 2, 1, kRed }, { 3, 1, kGreen } } },
        { "a transparent first frame leaves the screen clear", screenOf({ transparentChecker() }), 0,
            { { 0, 0, kClear }, { 1, 0, kGreen } } },
        { "interlaced rows land in their places", interlacedRows(), 0, interlacedProbes() },
        { "a frame's own palette comes before the file's", screenOf({ yellowOwnPalette(), filledFrame(1, 1, 1, 1, 0) }), 0,
            { { 0, 0, kYellow }, { 1, 1, kYellow } } },
        { "the next frame goes back to the file's palette", screenOf({ yellowOwnPalette(), filledFrame(1, 1, 1, 1, 0) }), 1,
            { { 0, 0, kYellow }, { 1, 1, kRed } } },
        { "a frame partly off the screen is cut", screenOf({ filledFrame(0, 0, 4, 4, 0), filledFrame(3, 3, 2, 2, 2) }), 1,
            { { 2, 2, kRed }, { 3, 3, kBlue } } },
    };
}

// Adds nothing to UIKitFixture, whose clock the animation test drives.
class AnimatedGIFTest : public uikittest::UIKitFixture { };

TEST_F(AnimatedGIFTest, FramesAreCompositedAsAViewerShowsThem)
{
    for (auto const& c : compositingCases()) {
        // SCOPED_TRACE adds the case name to every failure in this iteration.
        SCOPED_TRACE(c.name);
        auto const source = CGImageSource::createWithData(dataOf(c.gif));
        // The frame count must equal the frames encoded before any frame is asked for.
        ASSERT_EQ(source->count(), c.gif.frames.size());
        auto const image = source->imageAtIndex(c.frame);
        ASSERT_TRUE(image);
        // A composited frame has the screen's size, not the frame's own rectangle.
        ASSERT_EQ(image->width(), c.gif.width);
        ASSERT_EQ(image->height(), c.gif.height);
        for (auto const& probe : c.probes)
            EXPECT_EQ(pixelOf(image->bitmap(), probe.x, probe.y), probe.rgba) << "at " << probe.x << ", " << probe.y;
    }
}

TEST_F(AnimatedGIFTest, LargeFramesDecodeToEveryIndexTheyHold)
{
    // 256 colours over 300 x 300 pixels: the code table fills, codes reach 12 bits and the
    // encoder clears the table again and again.
    auto const gif = testpictures::movingPattern(2, 300, 300);
    auto const source = CGImageSource::createWithData(dataOf(gif));
    ASSERT_EQ(source->count(), 2u);
    for (std::size_t frame = 0; frame < 2; ++frame) {
        auto const image = source->imageAtIndex(frame);
        ASSERT_TRUE(image);
        int wrong = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x) {
                // The expected colour is the file palette entry at this frame's index for (x, y),
                // packed as opaque.
                auto const c = gif.palette[gif.frames[frame].indexes[static_cast<std::size_t>(y) * 300 + x]];
                // Mismatches are counted rather than each pixel expected, so a failure reports
                // once per frame instead of up to 90,000 times.
                wrong += pixelOf(image->bitmap(), x, y) != (std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 8 | 0xFF);
            }
        EXPECT_EQ(wrong, 0) << "frame " << frame;
    }
}

TEST_F(AnimatedGIFTest, FramesAskedOutOfOrderAreTheSame)
{
    // Frame 1 covers (0,0) in green and has previous disposal, so (0,0) reads red, green, red
    // across the three frames.
    auto const gif = screenOf({ filledFrame(0, 0, 4, 4, 0), withDisposal(filledFrame(0, 0, 2, 2, 1), 3), filledFrame(3, 3, 1, 1, 2) });
    auto const source = CGImageSource::createWithData(dataOf(gif));
    std::vector<std::uint32_t> inOrder;
    for (std::size_t i = 0; i < 3; ++i)
        inOrder.push_back(pixelOf(source->imageAtIndex(i)->bitmap(), 0, 0));
    EXPECT_EQ(inOrder, (std::vector<std::uint32_t> { kRed, kGreen, kRed }));
    // Asking in another order, with a repeat, must give the same pixels as decoding in order.
    for (std::size_t i : { 2, 0, 1, 1 })
        EXPECT_EQ(pixelOf(source->imageAtIndex(i)->bitmap(), 0, 0), inOrder[i]) << "frame " << i;
    // Index 3 is past the last frame and answers no image.
    EXPECT_FALSE(source->imageAtIndex(3));
}

TEST_F(AnimatedGIFTest, TheFirstFrameCallAnswersTheFirstCompositedFrame)
{
    // The first frame's even pixels are transparent with nothing under them.
    auto const gif = screenOf({ transparentChecker(), filledFrame(0, 0, 4, 4, 2) });
    auto const bytes = testpictures::gifOf(gif);
    std::span const span(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size());
    // image::decode is the single-image path, and its pixels must equal frame 0 of the source byte
    // for byte.
    auto const first = image::decode(span);
    ASSERT_TRUE(first);
    auto const source = CGImageSource::createWithData(dataOf(gif));
    EXPECT_EQ(first->pixels, source->imageAtIndex(0)->bitmap().pixels);
    // (0,0) is transparent in frame 0, and decode leaves it clear rather than filling it.
    EXPECT_EQ(pixelOf(*first, 0, 0), kClear);
}

TEST_F(AnimatedGIFTest, PropertiesGiveEachFramesDelay)
{
    auto gif = screenOf({ filledFrame(0, 0, 4, 4, 0), filledFrame(0, 0, 4, 4, 1), filledFrame(0, 0, 4, 4, 2), filledFrame(0, 0, 4, 4, 3) });
    gif.frames[0].delayCentiseconds = 5;
    gif.frames[1].delayCentiseconds = 1;
    gif.frames[2].delayCentiseconds = 0;
    // Frame 3 has control set false, and the loop below expects neither delay key for it.
    gif.frames[3].control = false;
    struct Expected {
        double unclamped;
        double delay;
    };
    // The unclamped delay keeps the stored value; the clamped delay turns 1 and 0 centiseconds
    // into 0.1 s, while 5 stays 0.05 s.
    Expected const expected[] = { { 0.05, 0.05 }, { 0.01, 0.1 }, { 0, 0.1 } };
    auto const source = CGImageSource::createWithData(dataOf(gif));
    ASSERT_EQ(source->count(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto const properties = source->propertiesAtIndex(i);
        ASSERT_TRUE(properties);
        auto const gifProperties = objc::ref_cast<NSDictionary>(properties->objectForKey(uikit::kCGImagePropertyGIFDictionary));
        ASSERT_TRUE(gifProperties);
        auto const unclamped = objc::ref_cast<NSNumber>(gifProperties->objectForKey(uikit::kCGImagePropertyGIFUnclampedDelayTime));
        auto const delay = objc::ref_cast<NSNumber>(gifProperties->objectForKey(uikit::kCGImagePropertyGIFDelayTime));
        if (i == 3) {
            EXPECT_FALSE(unclamped);
            EXPECT_FALSE(delay);
            continue;
        }
        ASSERT_TRUE(unclamped && delay);
        EXPECT_DOUBLE_EQ(unclamped->doubleValue(), expected[i].unclamped);
        EXPECT_DOUBLE_EQ(delay->doubleValue(), expected[i].delay);
    }
    // Index 4 is past the four frames.
    EXPECT_FALSE(source->propertiesAtIndex(4));

    // After injectPropertiesAtIndex, propertiesAtIndex for frame 1 answers the injected
    // dictionary.
    auto const injected = NSDictionary::create({ { "{GIF}", NSDictionary::create({ { "UnclampedDelayTime", NSNumber::numberWithDouble(0.011) } }) } });
    source->injectPropertiesAtIndex(1, injected);
    EXPECT_EQ(source->propertiesAtIndex(1), injected);
}

TEST_F(AnimatedGIFTest, AScreenAboveThePixelCapIsRefusedBeforeItIsAllocated)
{
    // Two 100 x 100 frames make a 10,000-pixel screen: a cap of 9,999 refuses both the index and
    // the reader, and a cap of 10,000 accepts them, so the cap is inclusive.
    auto const small = testpictures::gifOf(testpictures::filledFrames(2, 100, 100, 10));
    std::span const bytes(reinterpret_cast<std::uint8_t const*>(small.data()), small.size());
    EXPECT_FALSE(TGZIndexGIF(bytes, 9999));
    EXPECT_FALSE(TGZGIFReader::open(bytes, 9999));
    EXPECT_TRUE(TGZIndexGIF(bytes, 10000));
    EXPECT_TRUE(TGZGIFReader::open(bytes, 10000));

    // A huge screen with one small frame: a few bytes that must not become gigabytes.
    Gif huge { 65535, 65535, { testpictures::kRed, testpictures::kGreen }, { filledFrame(0, 0, 1, 1, 0), filledFrame(0, 0, 1, 1, 1) } };
    // A 65535 x 65535 screen is over the cap, so the source has no frames and UIImage gives no
    // image.
    auto const source = CGImageSource::createWithData(dataOf(huge));
    EXPECT_EQ(source->count(), 0u);
    EXPECT_FALSE(source->imageAtIndex(0));
    EXPECT_FALSE(UIImage::imageWithData(dataOf(huge)));
}

TEST_F(AnimatedGIFTest, ADamagedFrameEndsTheFrames)
{
    auto const whole = testpictures::gifOf(testpictures::movingPattern(3, 16, 16));
    // Cutting 20 bytes off the end damages the third of the three frames, while the first two
    // still decode.
    auto const bytes = std::span(reinterpret_cast<std::uint8_t const*>(whole.data()), whole.size() - 20);
    auto const source = CGImageSource::createWithData(NSData::create({ bytes.begin(), bytes.end() }));
    EXPECT_EQ(source->count(), 2u);
    EXPECT_TRUE(source->imageAtIndex(1));

    auto reader = TGZGIFReader::open(bytes, image::kMaxPixels);
    ASSERT_TRUE(reader);
    // next answers the first two frames, then fails on the damaged one and keeps failing, with
    // position staying at 2, the frames read.
    EXPECT_TRUE(reader->next());
    EXPECT_TRUE(reader->next());
    EXPECT_FALSE(reader->next());
    EXPECT_FALSE(reader->next());
    EXPECT_EQ(reader->position(), 2u);

    // A header cut off after five bytes gives a source with no frames.
    EXPECT_EQ(CGImageSource::createWithData(NSData::create(std::vector<std::uint8_t> { 'G', 'I', 'F', '8', '9' }))->count(), 0u);
}

TEST_F(AnimatedGIFTest, AFrameThatRestoresWhatLayUnderItOffTheScreenChangesNothing)
{
    Gif gif { 4, 4, { testpictures::kRed, testpictures::kGreen }, {} };
    // A frame at x 250 lies wholly off the 4-wide screen; with previous disposal, restoring what
    // lay under it must change no on-screen pixel.
    auto offScreen = filledFrame(250, 1, 4, 2, 1);
    offScreen.disposal = 3;
    gif.frames = { filledFrame(0, 0, 4, 4, 0), offScreen, filledFrame(0, 0, 1, 1, 1) };
    auto const bytes = testpictures::gifOf(gif);
    auto reader = TGZGIFReader::open(std::span(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size()), image::kMaxPixels);
    ASSERT_TRUE(reader);
    for (int frame = 0; frame < 3; ++frame) {
        auto screen = reader->next();
        ASSERT_TRUE(screen) << frame;
        // (3,3) is red from frame 0, and no later frame covers it, so it stays red at every step.
        EXPECT_EQ(pixelOf(**screen, 3, 3), kRed) << frame;
    }
}

TEST_F(AnimatedGIFTest, AFrameWhoseDataEndsEarlyLeavesTheRestUndrawn)
{
    // Written by hand, as no encoder would: a 2 x 2 frame whose codes (3 bits: clear, 0, 1, end)
    // stop after its first row.
    std::vector<std::uint8_t> const bytes { 'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0,
        0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
        0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0,
        2, 2, 0x44, 0x0A, 0,
        0x3B };
    // TGZDecodeGIF decodes the first frame; on failure the error's description is printed.
    auto const first = TGZDecodeGIF(bytes, image::kMaxPixels);
    ASSERT_TRUE(first) << first.error().description();
    // The first row comes out red then green, and the second row, which has no data, stays clear.
    EXPECT_EQ(pixelOf(*first, 0, 0), kRed);
    EXPECT_EQ(pixelOf(*first, 1, 0), kGreen);
    EXPECT_EQ(pixelOf(*first, 0, 1), kClear);
    EXPECT_EQ(pixelOf(*first, 1, 1), kClear);
}

TEST_F(AnimatedGIFTest, AnAnimatedImageShowsTheFrameOfTheClocksTime)
{
    // Makes a 2 x 2 opaque one-colour image at scale 2, which gives it a size of 1 x 1 points.
    auto const frame = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return UIImage::imageWithRGBA(2, 2, std::vector<std::uint8_t> { r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255 }, 2);
    };
    auto const images = foundation::NSArray::create({ frame(255, 0, 0), frame(0, 255, 0), frame(0, 0, 255) });
    // Three frames over 0.3 seconds, so each frame shows for 0.1 s before the cycle repeats.
    auto const animated = UIImage::animatedImageWithImages(images, 0.3);
    ASSERT_TRUE(animated);
    EXPECT_EQ(animated->images()->count(), 3u);
    EXPECT_DOUBLE_EQ(animated->duration(), 0.3);
    EXPECT_EQ(animated->size(), (CGSize { 1, 1 }));
    EXPECT_DOUBLE_EQ(animated->scale(), 2);
    // An animated image has no single CGImage.
    EXPECT_FALSE(animated->CGImage());

    // Drawn as a screenshot draws it.
    auto const drawn = [&] {
        uikit::UIGraphicsBeginImageContextWithOptions({ 1, 1 }, false, 1);
        animated->drawInRect({ { 0, 0 }, { 1, 1 } });
        auto const picture = uikit::UIGraphicsGetImageFromCurrentImageContext();
        uikit::UIGraphicsEndImageContext();
        return picture->pixelAt(0, 0);
    };
    struct Moment {
        double time;
        std::uint32_t shown;
    };
    // A time t shows frame floor(t / 0.1) mod 3: 0.299 is frame 2, 0.301 wraps to frame 0, and
    // 3.15 is 31 tenths, frame 1.
    for (auto const [time, shown] : { Moment { 0.05, kRed }, Moment { 0.15, kGreen }, Moment { 0.299, kBlue }, Moment { 0.301, kRed }, Moment { 3.15, kGreen } }) {
        clock->advanceTo(dispatch::toTicks(time));
        EXPECT_EQ(animated->pixelAt(0, 0), shown) << "at " << time;
        EXPECT_EQ(drawn(), shown) << "drawn at " << time;
    }

    // An empty array, or one holding something other than an image, gives no animated image.
    EXPECT_FALSE(UIImage::animatedImageWithImages(foundation::NSArray::create(), 1));
    EXPECT_FALSE(UIImage::animatedImageWithImages(foundation::NSArray::create({ frame(0, 0, 0), NSNumber::numberWithInt(1) }), 1));
    // A still image has no images array and a zero duration.
    EXPECT_FALSE(frame(0, 0, 0)->images());
    EXPECT_EQ(frame(0, 0, 0)->duration(), 0);
}

}
