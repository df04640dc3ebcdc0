// The image-processing context's JPEG of a picture read from a file's bytes: a HEIC photo
// becomes an upright JPEG that carries its ICC profile, however long; the quality the options
// name; a colour space other than the picture's own is refused, and bytes that hold no picture
// give no image.

#include "platform/coreimage/ci_context.h"
#include "platform/coreimage/ci_image.h"
#include "platform/coreimage/register_coreimage_classes.h"
#include "platform/foundation/ns_number.h"
#include "platform/image/image_decoder.h"
#include "platform/image/jpeg_codec.h"
#include "tests/support/test_heifs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using coreimage::CGColorSpace;
using coreimage::CIContext;
using coreimage::CIImage;

Ref<foundation::NSData> dataOf(std::string const& bytes)
{
    return foundation::NSData::create(foundation::NSData::Bytes(bytes.begin(), bytes.end()));
}

std::string textOf(foundation::NSData const& data) { return { data.bytes().begin(), data.bytes().end() }; }

class ImageContext : public ::testing::Test {
protected:
    ImageContext() { coreimage::registerCoreImageClasses(); }
};

// Stored 64 x 32 lying on its side (orientation 6): the JPEG shows it upright, so its top left is
// the stored bottom left.
TEST_F(ImageContext, AHEICBecomesAnUprightJPEGWithItsProfile)
{
    struct Case {
        char const* name;
        std::vector<std::uint8_t> profile;
    } const cases[] = {
        { "no profile", {} },
        { "a display profile", testpictures::iccProfileOfSize(548) },
        // More than one APP2 segment holds.
        { "a long profile", testpictures::iccProfileOfSize(200 * 1024) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const heic = testpictures::heicOf(testpictures::quadrants(64, 32), { .orientation = 6, .iccProfile = c.profile });
        auto const jpeg = CIContext::context()->JPEGRepresentationOfImage(CIImage::imageWithData(dataOf(heic)));
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(image::formatOf(jpeg->bytes()), image::Format::jpeg);
        auto const profile = testpictures::iccProfileOfJpeg(textOf(*jpeg));
        if (c.profile.empty()) {
            EXPECT_FALSE(profile);
        } else {
            ASSERT_TRUE(profile);
            EXPECT_EQ(*profile, c.profile);
        }
        auto const picture = testpictures::decodePicture(textOf(*jpeg));
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width, 32);
        ASSERT_EQ(picture->height, 64);
        EXPECT_TRUE(testpictures::near(picture->quadrant(0, 0), testpictures::kBlue)) << testpictures::describe(picture->quadrant(0, 0));
        EXPECT_TRUE(testpictures::near(picture->quadrant(1, 1), testpictures::kGreen)) << testpictures::describe(picture->quadrant(1, 1));
    }
}

TEST_F(ImageContext, TheImagesColourSpaceIsItsFilesAndNoOtherIsRendered)
{
    auto const profile = testpictures::iccProfileOfSize(700);
    auto const image = CIImage::imageWithData(dataOf(testpictures::heicOf(testpictures::quadrants(16, 16), { .iccProfile = profile })));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->extent(), (CGRect { { 0, 0 }, { 16, 16 } }));
    auto const own = image->colorSpace();
    ASSERT_TRUE(own);
    ASSERT_TRUE(own->copyICCData());
    EXPECT_EQ(own->copyICCData()->bytes(), profile);

    auto const context = CIContext::context();
    EXPECT_TRUE(context->JPEGRepresentationOfImageColorSpaceOptions(image, CGColorSpace::withICCData(profile), nullptr)) << "an equal space";
    EXPECT_FALSE(context->JPEGRepresentationOfImageColorSpaceOptions(image, CGColorSpace::sRGB(), nullptr));
    EXPECT_FALSE(context->JPEGRepresentationOfImageColorSpaceOptions(image, nullptr, nullptr));

    // A JPEG of its own has sRGB, and its JPEG no profile.
    auto const jpegImage = CIImage::imageWithData(dataOf(testpictures::jpegOf(testpictures::quadrants(16, 8))));
    ASSERT_TRUE(jpegImage);
    EXPECT_FALSE(jpegImage->colorSpace()->copyICCData());
    auto const again = context->JPEGRepresentationOfImage(jpegImage);
    ASSERT_TRUE(again);
    EXPECT_FALSE(testpictures::iccProfileOfJpeg(textOf(*again)));
}

TEST_F(ImageContext, TheQualityIsTheOptionsOrNinety)
{
    auto const image = CIImage::imageWithData(dataOf(testpictures::heicOf(testpictures::quadrants(32, 32))));
    ASSERT_TRUE(image);
    struct Case {
        Ref<foundation::NSDictionary> options;
        int quality;
    } const cases[] = {
        { nullptr, 90 },
        { foundation::NSDictionary::create(), 90 },
        { foundation::NSDictionary::create({ { coreimage::kCGImageDestinationLossyCompressionQuality, foundation::NSNumber::numberWithDouble(0.5) } }), 50 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.quality);
        auto const jpeg = CIContext::context()->JPEGRepresentationOfImageColorSpaceOptions(image, image->colorSpace(), c.options);
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(testpictures::luminanceTable(textOf(*jpeg)), testpictures::luminanceTableForQuality(c.quality));
    }
}

TEST_F(ImageContext, BytesThatHoldNoPictureGiveNoImageAndNoJPEG)
{
    auto const heic = testpictures::heicOf(testpictures::quadrants(32, 16));
    for (auto const& bytes : { std::string(), std::string("no picture at all"), heic.substr(0, heic.size() / 2) }) {
        EXPECT_FALSE(CIImage::imageWithData(dataOf(bytes)));
        EXPECT_FALSE(CIContext::context()->JPEGRepresentationOfImage(CIImage::imageWithData(dataOf(bytes))));
    }
    EXPECT_FALSE(CIImage::imageWithData(nullptr));
    // A profile longer than a JPEG's segments hold is not cut short: the encoding fails.
    TGZBitmap const dot { 1, 1, 4, TGZPixels { 0, 0, 0, 255 } };
    EXPECT_TRUE(TGZEncodeJPEG(dot, 90, testpictures::iccProfileOfSize(kMaxICCProfileBytes)));
    EXPECT_FALSE(TGZEncodeJPEG(dot, 90, testpictures::iccProfileOfSize(kMaxICCProfileBytes + 1)));
}

}
