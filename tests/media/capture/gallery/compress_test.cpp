// Photo compression on real JPEGs: the 1080 rule (EXIF-rotated sources included, sizes in
// points), the redraw's sizes and refusals, the quality read back from the output's tables,
// and the operations reached by class and selector name through the reflection bridge.

#include "media/capture/common/qn_luban_compress.h"
#include "media/capture/gallery/register_gallery_classes.h"

#include "tests/bridge/invocation/invocation_fixture.h"
#include "tests/support/test_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace testpictures;
using uikit::UIImage;

Ref<UIImage> imageOf(std::string const& jpeg, CGFloat scale = 1)
{
    // Decodes the JPEG bytes at the given scale; EXPECT rather than ASSERT lets this return null
    // for the caller's own ASSERT to catch.
    auto image = UIImage::imageWithDataScale(
        foundation::NSData::create(foundation::NSData::Bytes(jpeg.begin(), jpeg.end())), scale);
    EXPECT_TRUE(image);
    return image;
}

std::string bytesOf(foundation::NSData const& data)
{
    // Copies the data's bytes into a string, the form luminanceTable and decodePicture take.
    auto const bytes = data.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// Top left red, top right green, bottom left blue, bottom right white.
Colour const kCorners[2][2] = { { kRed, kBlue }, { kGreen, kWhite } };

// The quadrant picture of the upright size, stored turned a quarter to the left: EXIF
// orientation 6 turns it upright.
Picture storedTurnedLeft(int uprightWidth, int uprightHeight)
{
    // The stored picture swaps width and height; std::size_t(4) comes first so the pixel-count
    // product is computed in size_t, not int.
    Picture stored { uprightHeight, uprightWidth, std::vector<std::uint8_t>(std::size_t(4) * uprightWidth * uprightHeight) };
    for (int y = 0; y < stored.height; ++y) {
        for (int x = 0; x < stored.width; ++x) {
            // The upright picture's pixel (uprightWidth - 1 - y, x).
            Colour const c = kCorners[uprightWidth - 1 - y >= uprightWidth / 2][x >= uprightHeight / 2];
            auto* p = &stored.pixels[(static_cast<std::size_t>(y) * stored.width + x) * 4];
            // Each pixel is written as RGBA with full alpha.
            p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b), p[3] = 255;
        }
    }
    return stored;
}

void expectUprightQuadrants(UIImage const& image, std::string const& what)
{
    // Copies the image's pixels into a Picture, then each quadrant's mean colour need only be near
    // the expected corner, allowing for JPEG error.
    Picture const picture { image.pixelWidth(), image.pixelHeight(), { image.pixels().begin(), image.pixels().end() } };
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 2; ++row) {
            EXPECT_TRUE(near(picture.quadrant(column, row), kCorners[column][row]))
                << what << ": quadrant " << column << "," << row << " is " << describe(picture.quadrant(column, row));
        }
    }
}

TEST(LubanCompressTest, TheShorterSideBecomes1080)
{
    struct {
        char const* what;
        std::string jpeg;
        CGFloat scale;
        int width, height;
        bool sameObject;
    } const cases[] = {
        { "landscape", jpegOf(quadrants(4032, 3024)), 1, 1440, 1080, false },
        { "portrait", jpegOf(quadrants(3024, 4032)), 1, 1080, 1440, false },
        { "portrait stored on its side", jpegOf(storedTurnedLeft(3024, 4032), 95, 6), 1, 1080, 1440, false },
        // A shorter side of exactly 1080 is still redrawn, at its own size.
        { "shorter side 1080", jpegOf(quadrants(1080, 1920)), 1, 1080, 1920, false },
        { "square", jpegOf(quadrants(1500, 1500)), 1, 1080, 1080, false },
        { "one side below 1080", jpegOf(quadrants(1079, 4000)), 1, 1079, 4000, true },
        // Sizes are in points: 2000 x 2400 pixels at scale 2 are 1000 x 1200 points.
        { "points below 1080", jpegOf(quadrants(2000, 2400)), 2, 2000, 2400, true },
        { "points above 1080", jpegOf(quadrants(2400, 3000)), 2, 1080, 1350, false },
    };
    // Landscape 4032 x 3024: the shorter 3024 becomes 1080 and the longer 4032 x 1080 / 3024 =
    // 1440.
    for (auto const& c : cases) {
        auto const image = imageOf(c.jpeg, c.scale);
        ASSERT_TRUE(image) << c.what;
        auto const shrunk = QN_LubanCompress::imageWithOriginalImage(image);
        ASSERT_TRUE(shrunk) << c.what;
        EXPECT_EQ(shrunk->pixelWidth(), c.width) << c.what;
        EXPECT_EQ(shrunk->pixelHeight(), c.height) << c.what;
        // No redraw is shown by the very same object coming back, as when either side in points is
        // under 1080.
        EXPECT_EQ(shrunk.get() == image.get(), c.sameObject) << c.what;
        // Redrawn images have scale 1: 2400 x 3000 pixels at scale 2 are 1200 x 1500 points,
        // giving 1080 x 1350 pixels.
        if (!c.sameObject)
            EXPECT_EQ(shrunk->scale(), 1) << c.what;
        // The orientation-6 case must come out upright, so the EXIF turn is applied before sizing.
        expectUprightQuadrants(*shrunk, c.what);
    }
}

TEST(LubanCompressTest, ARedrawHasExactlyTheAskedSize)
{
    // 64 x 48 source; note the call takes height before width.
    auto const image = imageOf(jpegOf(quadrants(64, 48)));
    double const huge = 1e12;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        double height, width;
        int expectedWidth, expectedHeight;
    } const cases[] = {
        { 48, 64, 64, 48 },
        { 20.4, 30.6, 31, 20 },
        // Stretched: the aspect ratio is the caller's.
        { 10, 100, 100, 10 },
        { 200, 100, 100, 200 },
        // No bitmap: too small, not a number, larger than any the image layer makes.
        { 0.4, 64, 0, 0 },
        { 48, -64, 0, 0 },
        { nan, 64, 0, 0 },
        { 48, huge, 0, 0 },
        { huge, huge, 0, 0 },
        { 1e5, 1e5, 0, 0 },
    };
    for (auto const& c : cases) {
        auto const what = std::to_string(c.width) + " x " + std::to_string(c.height);
        // Sizes round to the nearest pixel: 30.6 x 20.4 gives 31 x 20.
        auto const redrawn = QN_LubanCompress::imageCompressWithImage(image, c.height, c.width);
        // An expected width of 0 marks a size that must give no image.
        if (c.expectedWidth == 0) {
            EXPECT_FALSE(redrawn) << what;
            continue;
        }
        ASSERT_TRUE(redrawn) << what;
        // Even the same size yields a new object, redrawn at scale 1.
        EXPECT_NE(redrawn.get(), image.get()) << what;
        EXPECT_EQ(redrawn->pixelWidth(), c.expectedWidth) << what;
        EXPECT_EQ(redrawn->pixelHeight(), c.expectedHeight) << what;
        EXPECT_EQ(redrawn->scale(), 1) << what;
        expectUprightQuadrants(*redrawn, what);
    }
}

TEST(LubanCompressTest, TheJPEGHasTheAskedQuality)
{
    // The large picture shrinks to 1440 x 1080; the small one keeps its size.
    auto const large = imageOf(jpegOf(quadrants(1600, 1200)));
    auto const small = imageOf(jpegOf(quadrants(64, 48)));
    struct {
        char const* what;
        Ref<foundation::NSData> data;
        int level;
        int width, height;
    } const cases[] = {
        { "gallery's 0.5", QN_LubanCompress::dataWithOriginalImage(large, 0.5), 50, 1440, 1080 },
        { "default 1.0", QN_LubanCompress::dataWithOriginalImage(large), 100, 1440, 1080 },
        { "small at 0.8", QN_LubanCompress::dataWithOriginalImage(small, 0.8), 80, 64, 48 },
        // A crop quality of 0 reaches the encoder as its lowest level.
        { "0", QN_LubanCompress::dataWithOriginalImage(small, 0), 1, 64, 48 },
        { "above 1", QN_LubanCompress::dataWithOriginalImage(small, 7), 100, 64, 48 },
    };
    for (auto const& c : cases) {
        ASSERT_TRUE(c.data) << c.what;
        auto const jpeg = bytesOf(*c.data);
        // Quality is read back by comparing the output's luminance quantisation table with the one
        // for the expected level: 0.5 gives 50, 0 gives 1, 7 gives 100.
        auto const table = luminanceTable(jpeg);
        ASSERT_TRUE(table) << c.what;
        EXPECT_EQ(*table, luminanceTableForQuality(c.level)) << c.what;
        // Decoding the output confirms its stored pixel size.
        auto const decoded = decodePicture(jpeg);
        ASSERT_TRUE(decoded) << c.what;
        EXPECT_EQ(decoded->width, c.width) << c.what;
        EXPECT_EQ(decoded->height, c.height) << c.what;
    }
}

TEST(LubanCompressTest, TheCamerasImageIsTheJPEGDecodedBack)
{
    // With a quality, the image returned is the compressed JPEG decoded back, still 1440 x 1080
    // and upright.
    auto const image = QN_LubanCompress::imageWithOriginalImage(imageOf(jpegOf(quadrants(1600, 1200))), 0.5);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 1440);
    EXPECT_EQ(image->pixelHeight(), 1080);
    expectUprightQuadrants(*image, "decoded back");
}

TEST(LubanCompressTest, NoImageGivesNothing)
{
    // A null image gives null from every entry, with or without a quality.
    EXPECT_FALSE(QN_LubanCompress::imageWithOriginalImage(nullptr));
    EXPECT_FALSE(QN_LubanCompress::imageWithOriginalImage(nullptr, 0.5));
    EXPECT_FALSE(QN_LubanCompress::imageCompressWithImage(nullptr, 10, 10));
    EXPECT_FALSE(QN_LubanCompress::dataWithOriginalImage(nullptr, 0.5));
    EXPECT_FALSE(QN_LubanCompress::dataWithOriginalImage(nullptr));
}

class LubanCompressByNameTest : public InvocationTest {
protected:
    // Registering the gallery classes lets the bridge find QN_LubanCompress by name.
    LubanCompressByNameTest() { media::registerGalleryClasses(); }

    // The class operation's answer, kept in the bridge.
    template<class T>
    Ref<T> call(char const* selector, Value::Array records)
    {
        // Invokes the class selector with the records; the bridge answers with a key, and kept<T>
        // returns the object under that key as T.
        return kept<T>(keyOf(sync("invoke", { "QN_LubanCompress", selector, Value(std::move(records)) })));
    }
};

TEST_F(LubanCompressByNameTest, PagesCallTheOperationsByClassAndSelector)
{
    // The photo is kept in the bridge and passed as an object record; numbers go as number
    // records.
    auto const photo = keep(imageOf(jpegOf(quadrants(1600, 1200))));
    Value const image = record("object", photo);

    // Quality 0.5 by name gives the level-50 table, as the direct call does.
    auto const data = call<foundation::NSData>("dataWithOriginalImage:quality:", { image, record("number", 0.5) });
    ASSERT_TRUE(data);
    EXPECT_EQ(luminanceTable(bytesOf(*data)), luminanceTableForQuality(50));
    auto const full = call<foundation::NSData>("dataWithOriginalImage:", { image });
    ASSERT_TRUE(full);
    EXPECT_EQ(luminanceTable(bytesOf(*full)), luminanceTableForQuality(100));

    struct {
        char const* selector;
        Value::Array records;
        int width, height;
    } const images[] = {
        { "imageWithOriginalImage:", { image }, 1440, 1080 },
        { "imageWithOriginalImage:quality:", { image, record("number", 0.3) }, 1440, 1080 },
        { "imageCompressWithImage:targetHeight:targetWidth:", { image, record("number", 30), record("number", 40) }, 40, 30 },
    };
    for (auto const& c : images) {
        auto const answer = call<UIImage>(c.selector, c.records);
        ASSERT_TRUE(answer) << c.selector;
        EXPECT_EQ(answer->pixelWidth(), c.width) << c.selector;
        EXPECT_EQ(answer->pixelHeight(), c.height) << c.selector;
    }
}

}
