// compressImage: through the page: the size rule and the clip, quality read back from the
// JPEG's tables, rotation, EXIF-rotated sources, formats, the pixel limit and the errors.

#include "tests/support/test_pictures.h"
#include "tests/bridge/zip/zip_plugin_fixture.h"

#include "bridge/zip/tg_zip.h"
#include "platform/foundation/file_manager.h"

#include <cerrno>

namespace ziptest {
namespace {

namespace fs = std::filesystem;
using namespace testpictures;

class ImageCompressTest : public ZipPluginFixture {
protected:
    using ZipPluginFixture::ZipPluginFixture;

    // Writes the bytes to _doc/<name> and compresses with the options (a "src" is added).
    Result compress(std::string const& name, std::string const& bytes, Value::Dictionary options)
    {
        writeFile(doc() / name, bytes);
        // The _doc/ prefix makes the source path relative to the documents folder.
        options.set("src", "_doc/" + name);
        return call("compressImage", { Value(std::move(options)) });
    }
    // The picture an answer points at.
    static std::optional<Picture> outputOf(Result const& result)
    {
        auto const& path = result.message()["path"].asString();
        if (!path.starts_with("file://"))
            return std::nullopt;
        return decodePicture(readFile(path.substr(7)));
    }
    static std::string outputBytes(Result const& result) { return readFile(result.message()["path"].asString().substr(7)); }
};

void expectQuadrants(Picture const& picture, Colour topLeft, Colour topRight, Colour bottomLeft, Colour bottomRight,
    std::string const& what)
{
    // expected is indexed [column][row], so column 0 holds top-left over bottom-left.
    Colour const expected[2][2] = { { topLeft, bottomLeft }, { topRight, bottomRight } };
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 2; ++row) {
            auto const seen = picture.quadrant(column, row);
            EXPECT_TRUE(near(seen, expected[column][row]))
                << what << ": quadrant " << column << "," << row << " is " << describe(seen);
        }
    }
}

TEST_F(ImageCompressTest, SizeRuleAndClipOnA400By200Picture)
{
    auto const jpeg = jpegOf(quadrants(400, 200));
    // The source is 2:1. A single size keeps that ratio: width 200 gives height 100, and height 50
    // gives width 100. Two sizes are used as given. Percentages are of the source, so 50% of 400
    // is 200, and px is stripped. Zero or unreadable sizes count as absent. A clip at left 100,
    // top 50 with no size takes what remains, 300×150. A clip after scaling works on the scaled
    // picture: width 200 gives 200×100, then left 100 leaves 100×100.
    struct Case {
        char const* what;
        Value::Dictionary options;
        int width, height;
    } const cases[] = {
        { "no size", {}, 400, 200 },
        { "width only", { { "width", 200 } }, 200, 100 },
        { "height only", { { "height", 50 } }, 100, 50 },
        { "both", { { "width", 100 }, { "height", 30 } }, 100, 30 },
        { "width in percent", { { "width", "50%" } }, 200, 100 },
        { "height in percent", { { "height", "25%" } }, 100, 50 },
        { "width in px", { { "width", "120px" } }, 120, 60 },
        { "zero width is the picture's", { { "width", 0 } }, 400, 200 },
        { "unreadable width is absent", { { "width", "wide" }, { "height", 100 } }, 200, 100 },
        { "clip from left and top", { { "clip", Value::dictionary({ { "left", 100 }, { "top", 50 } }) } }, 300, 150 },
        { "clip width only", { { "clip", Value::dictionary({ { "width", 100 } }) } }, 100, 50 },
        { "clip height only", { { "clip", Value::dictionary({ { "height", 100 } }) } }, 200, 100 },
        { "clip in percent",
            { { "clip", Value::dictionary({ { "left", "50%" }, { "top", "50%" }, { "width", "25%" }, { "height", "25%" } }) } },
            100, 50 },
        { "clip wider than what remains follows the height",
            { { "clip", Value::dictionary({ { "left", 300 }, { "width", 200 }, { "height", 50 } }) } }, 100, 50 },
        { "clip too large both ways takes what remains",
            { { "clip", Value::dictionary({ { "left", 300 }, { "top", 150 }, { "width", 500 }, { "height", 500 } }) } },
            100, 50 },
        { "clip after scaling", { { "width", 200 }, { "clip", Value::dictionary({ { "left", 100 } }) } }, 100, 100 },
    };
    int index = 0;
    for (auto const& c : cases) {
        auto const result = compress("size" + std::to_string(index++) + ".jpg", jpeg, c.options);
        ASSERT_EQ(result.status(), 1) << c.what << ": " << result.json;
        EXPECT_EQ(result.message()["w"].asInt(), c.width) << c.what;
        EXPECT_EQ(result.message()["h"].asInt(), c.height) << c.what;
        auto const output = outputOf(result);
        ASSERT_TRUE(output) << c.what;
        EXPECT_EQ(output->width, c.width) << c.what;
        EXPECT_EQ(output->height, c.height) << c.what;
        // size is the output file's byte count.
        EXPECT_EQ(result.message()["size"].asInt(), static_cast<std::int64_t>(outputBytes(result).size())) << c.what;
    }
}

TEST_F(ImageCompressTest, ClipCutsThePictureWhereAsked)
{
    // The right half's bottom quarter: white over a strip of green above it.
    auto const result = compress("cut.jpg", jpegOf(quadrants(400, 200)),
        { { "clip", Value::dictionary({ { "left", 200 }, { "top", 50 }, { "width", 200 }, { "height", 100 } }) } });
    ASSERT_EQ(result.status(), 1) << result.json;
    auto const output = outputOf(result);
    ASSERT_TRUE(output);
    // The output is source x 200..400, y 50..150. Output (100, 10) is source (300, 60), in the
    // green top-right quadrant. Output (100, 90) is source (300, 140), in the white bottom-right.
    // Output (5, 90) would be blue if the left half leaked in.
    EXPECT_TRUE(near(output->at(100, 10), kGreen)) << describe(output->at(100, 10));
    EXPECT_TRUE(near(output->at(100, 90), kWhite)) << describe(output->at(100, 90));
    EXPECT_TRUE(near(output->at(5, 90), kWhite)) << "nothing of the left half: " << describe(output->at(5, 90));
}

TEST_F(ImageCompressTest, ClipOutsideThePictureAnswers9)
{
    auto const jpeg = jpegOf(quadrants(400, 200));
    // Each clip starts at or beyond an edge: left 400 equals the width, top 200 equals the height,
    // -1 is before the left edge, and 100% of 400 is 400.
    Value const clips[] = {
        Value::dictionary({ { "left", 400 } }),
        Value::dictionary({ { "top", 200 } }),
        Value::dictionary({ { "left", -1 } }),
        Value::dictionary({ { "left", "100%" } }),
    };
    for (auto const& clip : clips) {
        auto const result = compress("clip.jpg", jpeg, { { "clip", clip }, { "overwrite", true } });
        EXPECT_EQ(errorCode(result), 9) << result.json;
        // Error 9 carries the plugin's clip error text.
        EXPECT_EQ(result.message()["message"].asString(), TGZip::kClipErrorText);
    }
}

TEST_F(ImageCompressTest, QualityIsReadBackFromTheLuminanceTable)
{
    auto const jpeg = jpegOf(quadrants(64, 32));
    // No quality gives 50. Text is read as a number. 33.9 gives 33. Values are clamped to 1..100,
    // so 150 gives 100 and -5 gives 1.
    struct Case {
        Value quality;
        int level;
    } const cases[] = {
        { Value(), 50 },
        { Value(80), 80 },
        { Value("75"), 75 },
        { Value(33.9), 33 },
        { Value(150), 100 },
        { Value(-5), 1 },
    };
    int index = 0;
    for (auto const& c : cases) {
        Value::Dictionary options;
        if (!c.quality.isNull())
            options.set("quality", c.quality);
        auto const result = compress("q" + std::to_string(index++) + ".jpg", jpeg, options);
        ASSERT_EQ(result.status(), 1) << result.json;
        // Quality is judged by comparing the output's luminance quantization table with the table
        // for the expected level.
        auto const table = luminanceTable(outputBytes(result));
        ASSERT_TRUE(table) << c.level;
        EXPECT_EQ(*table, luminanceTableForQuality(c.level)) << "quality level " << c.level;
    }
}

TEST_F(ImageCompressTest, RotationTurnsClockwise)
{
    auto const jpeg = jpegOf(quadrants(400, 200));
    // Upright, the source is red top-left, green top-right, blue bottom-left and white
    // bottom-right. A clockwise quarter turn makes it 200×400 with blue at top-left. 180 may come
    // as text. 45 is not a quarter turn and leaves the picture unturned.
    struct Case {
        std::string what;
        Value rotate;
        int width, height;
        Colour topLeft, topRight, bottomLeft, bottomRight;
    } const cases[] = {
        { "90", Value(90), 200, 400, kBlue, kRed, kWhite, kGreen },
        { "180 as text", Value("180"), 400, 200, kWhite, kBlue, kGreen, kRed },
        { "270", Value(270), 200, 400, kGreen, kWhite, kRed, kBlue },
        { "45 is none", Value(45), 400, 200, kRed, kGreen, kBlue, kWhite },
    };
    int index = 0;
    for (auto const& c : cases) {
        auto const& what = c.what;
        auto const result = compress("r" + std::to_string(index++) + ".jpg", jpeg, { { "rotate", c.rotate } });
        ASSERT_EQ(result.status(), 1) << what << ": " << result.json;
        auto const output = outputOf(result);
        ASSERT_TRUE(output) << what;
        EXPECT_EQ(output->width, c.width) << what;
        EXPECT_EQ(output->height, c.height) << what;
        expectQuadrants(*output, c.topLeft, c.topRight, c.bottomLeft, c.bottomRight, what);
    }
}

TEST_F(ImageCompressTest, ExifOrientationIsMadeUprightFirst)
{
    // Each source is stored so that its orientation shows the upright quadrants picture.
    auto const upright = quadrants(400, 200);
    struct Case {
        int orientation;
        Picture stored;
    };
    // Builds a picture of the given size by filling every RGBA pixel, row by row, from colourAt;
    // quadrants only supplies the buffer.
    auto const turned = [](int width, int height, auto colourAt) {
        Picture picture = quadrants(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Colour const c = colourAt(x, y);
                auto* p = &picture.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b), p[3] = 255;
            }
        }
        return picture;
    };
    // For orientation 6, stored pixel (x, y) of the 200×400 picture shows upright (399 - y, x). So
    // stored (0, 0) is upright (399, 0), the green top-right corner.
    Case const cases[] = {
        // Stored turned a quarter left; orientation 6 turns it right again.
        { 6, turned(200, 400, [&](int x, int y) { return upright.at(399 - y, x); }) },
        // Stored upside down.
        { 3, turned(400, 200, [&](int x, int y) { return upright.at(399 - x, 199 - y); }) },
        // Stored turned a quarter right; orientation 8 turns it left again.
        { 8, turned(200, 400, [&](int x, int y) { return upright.at(y, 199 - x); }) },
        // Stored mirrored.
        { 2, turned(400, 200, [&](int x, int y) { return upright.at(399 - x, y); }) },
    };
    for (auto const& c : cases) {
        auto const what = "orientation " + std::to_string(c.orientation);
        auto const result = compress("exif" + std::to_string(c.orientation) + ".jpg", jpegOf(c.stored, 95, c.orientation),
            { { "width", 200 } });
        // Width 200 applies after the picture is made upright, so every case gives 200×100,
        // including the two stored 200×400.
        ASSERT_EQ(result.status(), 1) << what << ": " << result.json;
        auto const output = outputOf(result);
        ASSERT_TRUE(output) << what;
        EXPECT_EQ(output->width, 200) << what;
        EXPECT_EQ(output->height, 100) << what;
        expectQuadrants(*output, kRed, kGreen, kBlue, kWhite, what);
    }
}

TEST_F(ImageCompressTest, WidePicturesAreDecodedAtTheCompressionWidth)
{
    auto const result = compress("wide.jpg", jpegOf(quadrants(4200, 16)), {});
    ASSERT_EQ(result.status(), 1) << result.json;
    // A 4200-wide source comes out 4096 wide. Scaling 16 by 4096/4200 gives about 15.6, which
    // comes out as 16.
    EXPECT_EQ(result.message()["w"].asInt(), 4096);
    EXPECT_EQ(result.message()["h"].asInt(), 16);
}

TEST_F(ImageCompressTest, FormatFollowsTheOptionOrTheSourceExtension)
{
    auto const picture = quadrants(40, 20);
    // A format option, in any case, wins over the source. With none, a .png source gives PNG, and
    // any other extension, even .data, gives JPEG.
    struct Case {
        char const* source;
        std::string bytes;
        Value format;
        char const* extension;
        bool png;
    } const cases[] = {
        { "f.jpg", jpegOf(picture), Value(), ".jpg", false },
        { "f.png", pngOf(picture), Value(), ".png", true },
        { "f2.jpg", jpegOf(picture), Value("PNG"), ".png", true },
        { "f2.png", pngOf(picture), Value("jpeg"), ".jpg", false },
        { "f.data", jpegOf(picture), Value(), ".jpg", false },
    };
    for (auto const& c : cases) {
        Value::Dictionary options;
        if (!c.format.isNull())
            options.set("format", c.format);
        auto const result = compress(c.source, c.bytes, options);
        ASSERT_EQ(result.status(), 1) << c.source << ": " << result.json;
        auto const path = result.message()["path"].asString();
        EXPECT_TRUE(path.ends_with(c.extension)) << path;
        // Outputs without dst get a compressImg_ prefix.
        EXPECT_TRUE(fs::path(path.substr(7)).filename().string().starts_with("compressImg_")) << path;
        auto const bytes = outputBytes(result);
        // A PNG starts with one byte and then "PNG", so bytes 1..3 tell PNG from JPEG.
        EXPECT_EQ(bytes.substr(1, 3) == "PNG", c.png) << c.source;
    }
}

TEST_F(ImageCompressTest, TransparencySurvivesAsPNG)
{
    auto const result = compress("alpha.png", pngOf(halfTransparent(40, 20)), { { "width", 20 } });
    ASSERT_EQ(result.status(), 1) << result.json;
    auto const output = outputOf(result);
    ASSERT_TRUE(output);
    // At width 20 the output is half the source, with its left side transparent and its right side
    // red.
    EXPECT_EQ(output->at(2, 5).a, 0);
    EXPECT_TRUE(near(output->at(17, 5), kRed)) << describe(output->at(17, 5));
    // The edge is partly covered, but keeps its red: transparent neighbours do not darken it.
    auto const edge = output->at(10, 5);
    EXPECT_GT(edge.a, 0) << describe(edge);
    EXPECT_GT(edge.r, 200) << describe(edge);
}

TEST_F(ImageCompressTest, OutputNamingAndOverwrite)
{
    auto const jpeg = jpegOf(quadrants(40, 20));
    auto const named = compress("n.jpg", jpeg, { { "dst", "_doc/out/named.jpg" } });
    ASSERT_EQ(named.status(), 1) << named.json;
    EXPECT_EQ(named.message()["path"].asString(), "file://" + (doc() / "out" / "named.jpg").string());

    auto const again = compress("n.jpg", jpeg, { { "dst", "_doc/out/named.jpg" }, { "width", 20 }, { "overwrite", true } });
    ASSERT_EQ(again.status(), 1) << again.json;
    // With overwrite the same path is reused, and the file now holds the 20-wide version.
    EXPECT_EQ(again.message()["path"], named.message()["path"]);
    EXPECT_EQ(decodePicture(readFile(doc() / "out" / "named.jpg"))->width, 20);

    // Without overwrite an existing output is kept and a free name beside it is taken.
    auto const beside = compress("n.jpg", jpeg, { { "dst", "_doc/out/named.jpg" } });
    ASSERT_EQ(beside.status(), 1) << beside.json;
    EXPECT_NE(beside.message()["path"], named.message()["path"]);
    // The free name is in the same out folder.
    EXPECT_EQ(fs::path(beside.message()["path"].asString()).parent_path(), fs::path("file://" + (doc() / "out").string()));
    // The earlier 20-wide output is left untouched.
    EXPECT_EQ(decodePicture(readFile(doc() / "out" / "named.jpg"))->width, 20);
}

TEST_F(ImageCompressTest, Failures)
{
    auto const jpeg = jpegOf(quadrants(40, 20));
    writeFile(doc() / "ok.jpg", jpeg);
    // Starts with the TIFF signature and is padded with zeros.
    writeFile(doc() / "tiff.jpg", std::string("II*\0", 4) + std::string(64, '\0'));
    writeFile(doc() / "junk.jpg", "no picture at all");
    // A folder with a picture's extension, to be refused as a source.
    fs::create_directories(doc() / "folder.jpg");
    struct Case {
        char const* what;
        Value::Dictionary options;
        std::int64_t code;
    } const cases[] = {
        { "no source", {}, -1 },
        { "source outside the roots", { { "src", (outside() / "x.jpg").string() } }, -1 },
        { "missing source", { { "src", "_doc/missing.jpg" } }, -4 },
        { "folder as source", { { "src", "_doc/folder.jpg" } }, -4 },
        { "output in www", { { "src", "_doc/ok.jpg" }, { "dst", "_www/out.jpg" } }, 5 },
        { "TIFF", { { "src", "_doc/tiff.jpg" } }, 3 },
        { "not a picture", { { "src", "_doc/junk.jpg" } }, -4 },
        { "gif format", { { "src", "_doc/ok.jpg" }, { "format", "gif" } }, -1 },
        { "format without source", { { "format", "bmp" } }, -1 },
        { "output beyond the pixel limit", { { "src", "_doc/ok.jpg" }, { "width", 1e9 } }, -99 },
    };
    for (auto const& c : cases) {
        auto const result = call("compressImage", { Value(c.options) });
        EXPECT_EQ(errorCode(result), c.code) << c.what << ": " << result.json;
    }
    // The refused _www output was never written.
    EXPECT_FALSE(fs::exists(www() / "out.jpg"));
}

TEST_F(ImageCompressTest, FailedWriteAnswersMinus5AndLeavesNoPicture)
{
    auto const output = doc() / "out" / "failed.jpg";
    // The file manager is made to fail writing that path with ENOSPC. Clearing it right after the
    // call keeps the failure out of later tests.
    foundation::NSFileManager::defaultManager().injectFailure(output, ENOSPC);
    auto const result = compress("w.jpg", jpegOf(quadrants(40, 20)), { { "dst", "_doc/out/failed.jpg" } });
    foundation::NSFileManager::defaultManager().clearInjectedFailures();
    EXPECT_EQ(errorCode(result), -5) << result.json;
    // No partial output is left behind.
    EXPECT_FALSE(fs::exists(output));
}

class ImagePixelLimitTest : public ImageCompressTest {
protected:
    // A 1000-pixel limit lets 40×20 = 800 through. It refuses a 40×40 = 1600 source and a
    // width-100 output of 100×50 = 5000.
    ImagePixelLimitTest() : ImageCompressTest(Value::dictionary({ { "compressImageMaxPixels", 1000 } })) { }
};

TEST_F(ImagePixelLimitTest, PicturesAndOutputsBeyondTheLimitAreRefused)
{
    EXPECT_EQ(compress("fits.png", pngOf(quadrants(40, 20)), {}).status(), 1);
    // -4 for a source over the limit, -99 for an output over it.
    EXPECT_EQ(errorCode(compress("big.png", pngOf(quadrants(40, 40)), {})), -4);
    EXPECT_EQ(errorCode(compress("grow.png", pngOf(quadrants(40, 20)), { { "width", 100 } })), -99);
}

}
}
