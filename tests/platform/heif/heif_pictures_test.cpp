// HEIF pictures through the image layer, decoded by the media module's reader that the layer
// finds by name: shown upright whatever rotation and mirror the file asks for, their facts
// without a decode, their colour profile and alpha, the pixel cap, and bytes that are no
// picture answered as errors.

#include "platform/heif/register_heif_classes.h"
#include "platform/image/heif_module.h"
#include "platform/image/image_decoder.h"
#include "platform/objc/named_call.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_heifs.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace {

using testpictures::Colour;
using testpictures::kBlue;
using testpictures::kGreen;
using testpictures::kRed;
using testpictures::kWhite;

std::span<std::uint8_t const> bytesOf(std::string const& text)
{
    return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
}

Colour pixelOf(TGZBitmap const& bitmap, int x, int y)
{
    auto const* p = &bitmap.pixels[(static_cast<std::size_t>(y) * bitmap.width + x) * bitmap.channels];
    return { p[0], p[1], p[2], bitmap.channels == 4 ? p[3] : 255 };
}

// The colours at the centres of the four quadrants: top left, top right, bottom left, bottom right.
std::array<Colour, 4> quadrantsOf(TGZBitmap const& bitmap)
{
    int const left = bitmap.width / 4, right = bitmap.width * 3 / 4, top = bitmap.height / 4, bottom = bitmap.height * 3 / 4;
    return { pixelOf(bitmap, left, top), pixelOf(bitmap, right, top), pixelOf(bitmap, left, bottom), pixelOf(bitmap, right, bottom) };
}

void expectQuadrants(TGZBitmap const& bitmap, std::array<Colour, 4> const& expected)
{
    auto const found = quadrantsOf(bitmap);
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_TRUE(testpictures::near(found[i], expected[i])) << "quadrant " << i << ": " << testpictures::describe(found[i]);
}

class HEIFPictures : public ::testing::Test {
protected:
    HEIFPictures() { heif::registerHEIFClasses(); }
};

TEST(HEIFModuleFront, everyCallFitsAMethodOfTheModulesClasses)
{
    heif::registerHEIFClasses();
    for (auto const& call : image::heif_module::calls())
        EXPECT_EQ(objc::refusalOf(call), std::nullopt);
}

// Stored 64 x 32 with red, green, blue and white quadrants; each orientation turns it upright.
TEST_F(HEIFPictures, EachOrientationIsShownUpright)
{
    struct Case {
        int orientation;
        int width, height;
        std::array<Colour, 4> upright;
    } const cases[] = {
        { 1, 64, 32, { kRed, kGreen, kBlue, kWhite } },
        { 2, 64, 32, { kGreen, kRed, kWhite, kBlue } },
        { 3, 64, 32, { kWhite, kBlue, kGreen, kRed } },
        { 4, 64, 32, { kBlue, kWhite, kRed, kGreen } },
        { 5, 32, 64, { kRed, kBlue, kGreen, kWhite } },
        { 6, 32, 64, { kBlue, kRed, kWhite, kGreen } },
        { 7, 32, 64, { kWhite, kGreen, kBlue, kRed } },
        { 8, 32, 64, { kGreen, kWhite, kRed, kBlue } },
    };
    auto const stored = testpictures::quadrants(64, 32);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.orientation);
        auto const heic = testpictures::heicOf(stored, { .orientation = c.orientation });
        ASSERT_EQ(image::formatOf(bytesOf(heic)), image::Format::heif);

        auto const facts = image::heif_module::facts(bytesOf(heic));
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->width, c.width);
        EXPECT_EQ(facts->height, c.height);
        EXPECT_EQ(facts->uniformType, "public.heic");

        auto const upright = image::decode(bytesOf(heic));
        ASSERT_TRUE(upright) << upright.error().description();
        ASSERT_EQ(upright->width, c.width);
        ASSERT_EQ(upright->height, c.height);
        EXPECT_EQ(upright->channels, 4);
        expectQuadrants(*upright, c.upright);

        // As stored is upright too: the decoder turned it, and nothing is left to turn.
        auto const asStored = image::decodeAsStored(bytesOf(heic));
        ASSERT_TRUE(asStored);
        EXPECT_EQ(asStored->orientation, TGZTransform::identity);
        EXPECT_EQ(asStored->bitmap.width, c.width);
        expectQuadrants(asStored->bitmap, c.upright);
    }
}

TEST_F(HEIFPictures, AFileDecodesAsItsBytesDoWithItsProfileAndAlpha)
{
    testsupport::ScratchFolder scratch;
    auto const profile = testpictures::iccProfileOfSize(3000);
    auto const heic = testpictures::heicOf(testpictures::halfTransparent(48, 16), { .iccProfile = profile, .alpha = true });
    std::ofstream(scratch.path() / "half.heic", std::ios::binary) << heic;

    auto const read = image::decodeFile(scratch.path() / "half.heic");
    ASSERT_TRUE(read && read->bitmap);
    EXPECT_EQ(image::formatOf(read->head), image::Format::heif);
    ASSERT_EQ(read->bitmap->width, 48);
    EXPECT_LE(pixelOf(*read->bitmap, 4, 8).a, 16) << "see-through left half";
    EXPECT_TRUE(testpictures::near(pixelOf(*read->bitmap, 40, 8), kRed));

    auto const profiled = image::decodeWithColourProfile(bytesOf(heic));
    ASSERT_TRUE(profiled);
    EXPECT_EQ(profiled->iccProfile, profile);
    EXPECT_EQ(profiled->bitmap.pixels, read->bitmap->pixels);

    // Without a profile of its own it has none.
    auto const plain = image::decodeWithColourProfile(bytesOf(testpictures::heicOf(testpictures::quadrants(16, 16))));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->iccProfile.empty());
}

// A photo stored with 10 bits a sample reads as the same 8-bit picture.
TEST_F(HEIFPictures, ADeeperPictureIsBroughtDownToEightBits)
{
    auto const heic = testpictures::heicOf(testpictures::quadrants(64, 32), { .bitDepth = 10 });
    auto const decoded = image::decode(bytesOf(heic));
    ASSERT_TRUE(decoded) << decoded.error().description();
    ASSERT_EQ(decoded->width, 64);
    expectQuadrants(*decoded, { kRed, kGreen, kBlue, kWhite });
}

TEST_F(HEIFPictures, APictureAboveThePixelCapIsRefused)
{
    auto const heic = testpictures::heicOf(testpictures::quadrants(64, 32));
    EXPECT_TRUE(image::decode(bytesOf(heic), 64 * 32));
    auto const refused = image::decode(bytesOf(heic), 64 * 32 - 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().domain, "TGZHEIFErrorDomain");
    EXPECT_NE(refused.error().message.find("pixels"), std::string::npos) << refused.error().message;
}

// A HEIF whose brands name no HEVC picture is "public.heif"; one that names HEVC among its
// compatible brands only is still "public.heic".
TEST_F(HEIFPictures, TheUniformTypeComesFromTheBrands)
{
    auto const heic = testpictures::heicOf(testpictures::quadrants(16, 16));
    auto withBrands = [&](std::string const& from, std::string const& to) {
        auto patched = heic;
        std::size_t const ftypEnd = (std::size_t(std::uint8_t(heic[2])) << 8) | std::uint8_t(heic[3]);
        for (auto at = patched.find(from, 8); at != std::string::npos && at < ftypEnd; at = patched.find(from, at + 4))
            patched.replace(at, 4, to);
        return patched;
    };
    struct Case {
        char const* name;
        std::string bytes;
        char const* type;
    } const cases[] = {
        { "as written", heic, "public.heic" },
        { "no HEVC brand", withBrands("heic", "mif1"), "public.heif" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const facts = image::heif_module::facts(bytesOf(c.bytes));
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->uniformType, c.type);
        EXPECT_TRUE(image::decode(bytesOf(c.bytes)));
    }
}

TEST_F(HEIFPictures, BytesThatHoldNoPictureAnswerAnError)
{
    auto const heic = testpictures::heicOf(testpictures::quadrants(64, 32));
    auto damaged = heic;
    // The picture's coded data, after the boxes that describe it, cut short.
    damaged.resize(damaged.size() - damaged.size() / 3);
    std::string const headerOnly = heic.substr(0, 32);
    std::string garbage = heic.substr(0, 24);
    garbage.append(200, '\x5a');
    for (auto const& [name, bytes] : { std::pair { "cut short", damaged }, std::pair { "box header only", headerOnly },
             std::pair { "garbage after the brands", garbage } }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(image::formatOf(bytesOf(bytes)), image::Format::heif);
        auto const decoded = image::decode(bytesOf(bytes));
        ASSERT_FALSE(decoded);
        EXPECT_FALSE(decoded.error().message.empty());
        EXPECT_FALSE(image::decodeWithColourProfile(bytesOf(bytes)));
    }
    EXPECT_FALSE(image::heif_module::facts(bytesOf(headerOnly)));
    EXPECT_FALSE(image::heif_module::facts(bytesOf(garbage)));
}

}
