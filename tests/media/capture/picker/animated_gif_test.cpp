// The picker's GIF previews, reached by selector as the preview pages reach them: which frames a
// GIF keeps under the cap and for how long, each frame's delay, and the GIFs refused.

#include "media/capture/common/qnpk_image_picker_config.h"
#include "media/capture/picker/register_picker_classes.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_number.h"
#include "platform/objc/class.h"
#include "platform/objc/send.h"
#include "platform/uikit/cg_image_source.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_image.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/test_gifs.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using foundation::NSData;
using foundation::NSDictionary;
using foundation::NSNumber;
using uikit::CGImageSource;
using uikit::UIImage;

Ref<NSData> dataOf(testpictures::Gif const& gif)
{
    auto const bytes = testpictures::gifOf(gif);
    return NSData::create({ bytes.begin(), bytes.end() });
}

class PickerGIFTest : public testsupport::FreshProcessFixture {
protected:
    PickerGIFTest()
    {
        uikit::registerUIKitClasses();
        media::registerPickerClasses();
    }

    static Ref<UIImage> animatedGIF(Ref<NSData> data)
    {
        return objc::send<Ref<UIImage>>(UIImage::staticClass(), "sd_pk_animatedGIFWithData:", data);
    }
    static float frameDuration(std::size_t index, Ref<CGImageSource> source)
    {
        return objc::send<float>(UIImage::staticClass(), "sd_frameDurationAtIndex:source:", foundation::NSUInteger(index), source);
    }
};

// Each case sets a frame cap, decodes a GIF of 2x2 frames, then checks the kept frame count, the
// total duration, the first frame and the second kept frame. At 200, every frame is kept below 300
// frames (1.5 x 200). At 300 frames every second frame is kept: 150 frames of 0.1 s. At 1000
// frames every fifth is kept, but each lasts only 3 delays: 200 x 0.05 x 3 = 30 s. A cap of 10
// with 16 frames steps by two and keeps 8.
TEST_F(PickerGIFTest, FramesKeptUnderTheCapLastLongerByTheirStep)
{
    struct Case {
        char const* name;
        long cap;
        int frames;
        int delayCentiseconds;
        unsigned long kept;
        double duration;
        // Frame i shows colour i % 4: the second kept frame tells the step.
        std::uint32_t secondKept;
    };
    // Frame 0 is red and frame 1 green. A step of 2 puts frame 2 (blue) second, and a step of 5
    // puts frame 5 (5 % 4 = 1, green) second.
    constexpr std::uint32_t kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kRed = 0xFF0000FF;
    Case const cases[] = {
        { "fewer than one and a half caps keep every frame", 200, 250, 5, 250, 250 * 0.05, kGreen },
        { "300 keep every second, each twice as long", 200, 300, 5, 150, 150 * 0.05 * 2, kBlue },
        { "1000 keep every fifth, at most three times as long", 200, 1000, 5, 200, 200 * 0.05 * 3, kGreen },
        { "delays of 0 play 0.1 s times the stretch", 200, 300, 0, 150, 150 * 0.1 * 2, kBlue },
        { "delays of 1/100 s play 0.1 s", 200, 3, 1, 3, 3 * 0.1, kGreen },
        { "a small cap", 10, 16, 5, 8, 8 * 0.05 * 2, kBlue },
        { "a cap of 0 reads as 200", 0, 300, 5, 150, 150 * 0.05 * 2, kBlue },
        { "a cap below 0 reads as 200 and ends", -1, 300, 5, 150, 150 * 0.05 * 2, kBlue },
        { "a cap of 1 keeps one frame", 1, 5, 5, 1, 0.05 * 3, kRed },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The cap lives in the shared config and outlasts the case, so every case sets its own
        // before decoding.
        media::QNPKImagePickerConfig::sharedInstance()->setGifPreviewMaxImagesCount(c.cap);
        // The last argument is each frame's delay in hundredths of a second, so 5 gives 0.05 s.
        auto const image = animatedGIF(dataOf(testpictures::filledFrames(c.frames, 2, 2, c.delayCentiseconds)));
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->images());
        ASSERT_EQ(image->images()->count(), c.kept);
        // The tolerance absorbs float rounding in the summed frame delays.
        EXPECT_NEAR(image->duration(), c.duration, 1e-4);
        auto const first = objc::ref_cast<UIImage>(image->images()->objectAtIndex(0));
        EXPECT_DOUBLE_EQ(first->scale(), 3);
        EXPECT_EQ(first->imageOrientation(), uikit::UIImageOrientationUp);
        EXPECT_EQ(first->pixelAt(0, 0), kRed);
        // With a single kept frame there is no second frame whose colour could show the step.
        if (c.kept > 1)
            EXPECT_EQ(objc::ref_cast<UIImage>(image->images()->objectAtIndex(1))->pixelAt(1, 1), c.secondKept);
    }
}

// The kept frames hold 16 Mpx together: four frames of 2048 x 2048 fit, so nine of them keep
// every third, and three are all kept. Through the selector, as pages reach it.
TEST_F(PickerGIFTest, ALargeGIFKeepsOnlyTheFramesThePixelBudgetHolds)
{
    struct Case {
        char const* name;
        int frames;
        unsigned long kept;
        double duration;
    } const cases[] = {
        { "9 frames of 4 Mpx keep every third", 9, 3, 3 * 0.05 * 3 },
        { "3 frames of 4 Mpx fit", 3, 3, 3 * 0.05 },
    };
    // With a cap of 200, nine or three frames never reach the frame-count step, so only the pixel
    // budget can thin them. Nine 4 Mpx frames (36 Mpx) are thinned to every third: 3 frames, 12
    // Mpx, each lasting three delays.
    media::QNPKImagePickerConfig::sharedInstance()->setGifPreviewMaxImagesCount(200);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const image = animatedGIF(dataOf(testpictures::filledFrames(c.frames, 2048, 2048, 5)));
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->images());
        ASSERT_EQ(image->images()->count(), c.kept);
        EXPECT_NEAR(image->duration(), c.duration, 1e-4);
        if (c.kept > 1)
            EXPECT_EQ(objc::ref_cast<UIImage>(image->images()->objectAtIndex(1))->pixelAt(1, 1), c.frames == 9 ? 0xFFFFFFFFu : 0x00FF00FFu)
                << "frame 3 (colour 3) second when every third is kept, else frame 1";
    }
}

TEST_F(PickerGIFTest, AFrameDurationIsItsUnclampedDelayElseItsDelay)
{
    // Eight 1x1 frames, each with a stored delay of 7 hundredths, so any frame left untouched
    // reads 0.07.
    auto const source = CGImageSource::createWithData(dataOf(testpictures::filledFrames(8, 1, 1, 7)));
    auto const gifOf = [](std::vector<NSDictionary::Entry> entries) {
        return NSDictionary::create({ { uikit::kCGImagePropertyGIFDictionary, NSDictionary::create(std::move(entries)) } });
    };
    auto const seconds = [](double value) { return NSNumber::numberWithDouble(value); };
    struct Case {
        char const* name;
        Ref<NSDictionary> properties;
        float duration;
    };
    Case const cases[] = {
        { "as stored", nullptr, 0.07f },
        { "exactly 0.011 stays", gifOf({ { "UnclampedDelayTime", seconds(0.011) } }), 0.011f },
        { "0.010 plays 0.1", gifOf({ { "UnclampedDelayTime", seconds(0.010) } }), 0.1f },
        { "the unclamped delay comes first", gifOf({ { "UnclampedDelayTime", seconds(0.02) }, { "DelayTime", seconds(0.1) } }), 0.02f },
        { "the delay without an unclamped one", gifOf({ { "DelayTime", seconds(0.05) } }), 0.05f },
        { "neither", gifOf({}), 0.1f },
        { "no GIF properties", NSDictionary::create(), 0.1f },
        { "a delay that is no number", gifOf({ { "UnclampedDelayTime", NSDictionary::create() } }), 0.1f },
    };
    // Case i injects its properties into frame i, so each of the eight cases reads its own frame,
    // and frame 0 keeps its stored delay. The cases put the floor between 0.010 s, which plays
    // 0.1, and 0.011 s, which stays.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (cases[i].properties)
            source->injectPropertiesAtIndex(i, cases[i].properties);
        EXPECT_EQ(frameDuration(i, source), cases[i].duration);
    }
    // Index 9 lies past the eight frames, and a nil source has no frames; both fall back to 0.1 s.
    EXPECT_EQ(frameDuration(9, source), 0.1f);
    EXPECT_EQ(frameDuration(0, nullptr), 0.1f);
}

TEST_F(PickerGIFTest, GIFsThatCannotBeShownAnimatedAnswerAStillImageOrNil)
{
    // Nil data and bytes that are not a GIF both answer nil rather than an image.
    EXPECT_FALSE(animatedGIF(nullptr));
    EXPECT_FALSE(animatedGIF(NSData::create({ 'n', 'o', 'p', 'e' })));

    // A one-frame GIF answers a still image with no frame array, and its width stays at 3 pixels.
    auto const single = animatedGIF(dataOf(testpictures::filledFrames(1, 3, 2, 5)));
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->images());
    EXPECT_EQ(single->pixelWidth(), 3);

    // A screen above the pixel cap, in a file of a few bytes.
    testpictures::Gif huge { 65535, 65535, { testpictures::kRed, testpictures::kGreen },
        { testpictures::filledFrame(0, 0, 1, 1, 0), testpictures::filledFrame(0, 0, 1, 1, 1) } };
    // Both frames cover only 1x1, so the screen size alone makes this GIF refused.
    EXPECT_FALSE(animatedGIF(dataOf(huge)));
}

}
