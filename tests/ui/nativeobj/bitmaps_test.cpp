/*
 * Tests the Bitmap native object through the plugin's call interface: sniffing image types,
 * loading files and Base64 data, saving with quality, format and clip options, recycling images to
 * disk, and capturing a webview into a bitmap. The Bitmaps fixture writes two PNGs into the www
 * folder at construction, one as a @2x variant under a screen scale of 2, and creates bitmap "B1"
 * that later calls reach as "b1". loadFile and saveTo wrap callAndWait with a fresh callback id
 * per call and expect exactly one answer. Captures sizes the main frame and gives bitmap "shot" a
 * 2 x 2 picture first, so a capture can be seen replacing it.
 */
#include "platform/foundation/base64.h"
#include "platform/foundation/json.h"
#include "platform/image/image_decoder.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/paths/jt_path_util.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/support/held_background_work.h"
#include "tests/ui/nativeobj/native_obj_fixture.h"
#include "ui/nativeobj/tg_bitmap_obj.h"

#include <gtest/gtest.h>

#include <fstream>

namespace nativeobjtest {
namespace {

namespace fs = std::filesystem;

// Copies every character of the view; a view built from a plain C string would stop at its first
// NUL.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return { text.begin(), text.end() }; }
// Chosen for string literals, since binding the array is a better match than converting to
// string_view; keeps embedded NULs and drops only the terminator, so "II*\0" gives 4 bytes.
template<std::size_t N>
std::vector<std::uint8_t> bytesOf(char const (&text)[N]) { return { text, text + N - 1 }; }

// R = x, G = y: every pixel tells where it came from.
std::uint32_t coordinates(int x, int y) { return std::uint32_t(x & 0xFF) << 24 | std::uint32_t(y & 0xFF) << 16 | 0xFF; }

// The first two entries (in zigzag order) of the first quantisation table of a JPEG.
std::pair<int, int> firstQuantisers(std::vector<std::uint8_t> const& jpeg)
{
    // Starts after the two-byte start-of-image marker and hops segment to segment; the bound keeps
    // reads up to i + 6 inside the buffer.
    for (std::size_t i = 2; i + 6 < jpeg.size();) {
        // A byte that is not a marker (entropy-coded data, for one) ends the walk with no table
        // found.
        if (jpeg[i] != 0xFF)
            break;
        int const marker = jpeg[i + 1];
        std::size_t const length = std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
        // After the marker and the two length bytes comes the precision and table byte, then the
        // entries as 8-bit values.
        if (marker == 0xDB)
            return { jpeg[i + 5], jpeg[i + 6] };
        // The length counts its own two bytes but not the marker's, hence the extra 2.
        i += 2 + length;
    }
    return { -1, -1 };
}

bool isPNG(std::vector<std::uint8_t> const& bytes) { return image::formatOf(bytes) == image::Format::png; }
bool isJPEG(std::vector<std::uint8_t> const& bytes) { return image::formatOf(bytes) == image::Format::jpeg; }

TEST(BitmapSniffing, TheTypeComesFromTheFirstBytes)
{
    struct Case {
        char const* name;
        std::vector<std::uint8_t> bytes;
        std::optional<std::string> type;
    } const cases[] = {
        { "gif", bytesOf("GIF89a"), "gif" },
        { "tiff, little-endian", bytesOf("II*\0"), "tiff" },
        { "tiff, big-endian", bytesOf("MM\0*"), "tiff" },
        { "webp", bytesOf("RIFF\x10\0\0\0WEBPVP8 "), "webp" },
        { "webp too short", bytesOf("RIFF\x10\0\0\0WEB"), std::nullopt },
        { "riff of another kind", bytesOf("RIFF\x10\0\0\0WAVEfmt "), std::nullopt },
        { "png", { 0x89, 'P', 'N', 'G' }, "png" },
        { "jpeg", { 0xFF, 0xD8, 0xFF }, "jpeg" },
        { "empty", {}, std::nullopt },
        { "bitmap file", bytesOf("BM"), std::nullopt },
    };
    // A WebP needs its tag at offset 8, so a short file and a RIFF of another kind both give no
    // type, as do empty data and a Windows bitmap.
    for (auto const& c : cases)
        EXPECT_EQ(TGBitmapObj::contentTypeForImageData(c.bytes), c.type) << c.name;
}

class Bitmaps : public NativeObjFixture {
protected:
    Bitmaps()
        : NativeObjFixture({ { "www/notes.txt", "hello" } })
    {
        uikit::UIScreen::mainScreen()->setScale(2);
        // 240 x 160 pixels, 120 x 80 points at scale 2; each pixel encodes its own coordinates.
        std::ofstream(wwwFolder() / "grid@2x.png", std::ios::binary) << pngFileText(*pattern(240, 160, &coordinates));
        std::ofstream(wwwFolder() / "plain.png", std::ios::binary) << pngFileText(*pattern(8, 4, &coordinates));
        // The script id "first" is what getItems reports and getBitmapById looks up.
        call("Bitmap", Value::array({ "B1", "first", nullptr }));
    }

    Result loadFile(std::string const& path, std::string const& id = "b1")
    {
        // The counter makes each callback id unique, so answers to earlier calls are never
        // mistaken for this one.
        auto const callbackId = "load" + std::to_string(++m_calls);
        auto got = callAndWait("load", Value::array({ id, path, callbackId }), callbackId);
        EXPECT_EQ(got.size(), 1u);
        // An empty answer list has already failed the expectation; a default Result lets the test
        // go on.
        return got.empty() ? Result {} : got[0];
    }

    Result saveTo(std::string const& path, Value options)
    {
        auto const callbackId = "save" + std::to_string(++m_calls);
        auto got = callAndWait("save", Value::array({ "b1", path, std::move(options), callbackId }), callbackId);
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? Result {} : got[0];
    }

    // The first bitmap made, which in this fixture is "B1".
    Ref<TGBitmapObj> bitmap() { return plugin()->bitmapObjs().front(); }

private:
    int m_calls { 0 };
};

TEST_F(Bitmaps, LoadingAFileDecodesItAndNotesItsType)
{
    auto loaded = loadFile("plain.png");
    EXPECT_EQ(loaded.status(), 1);
    // Success answers status 1 with message 0; the loaded file leaves nothing to back up, unlike
    // Base64 data.
    EXPECT_EQ(loaded.message(), Value(0));
    EXPECT_EQ(bitmap()->imageType(), "png");
    EXPECT_EQ(bitmap()->imgObj()->pixelWidth(), 8);
    EXPECT_FALSE(bitmap()->imgObjNeedBackup());

    auto notImage = loadFile("notes.txt");
    EXPECT_EQ(notImage.message()["code"], Value(10));
    EXPECT_EQ(notImage.message()["message"], Value("Unsupported image data"));
    // A failed load clears the noted type.
    EXPECT_EQ(bitmap()->imageType(), std::nullopt);
    EXPECT_EQ(loadFile("missing.png").message()["code"], Value(-4));
    EXPECT_EQ(loadFile("grid.png").message(), Value(0)) << "the screen-scale variant is found";
    EXPECT_EQ(bitmap()->imgObj()->scale(), 2);
}

TEST_F(Bitmaps, QualityIsClampedAndWrittenIntoTheQuantisationTables)
{
    loadFile("plain.png");
    // The standard luminance table starts 16, 11, scaled as libjpeg scales it.
    struct Case {
        Value quality;
        std::pair<int, int> quantisers;
    } const cases[] = { { 75, { 8, 6 } }, { 10, { 40, 28 } }, { 150, { 1, 1 } }, { nullptr, { 16, 11 } } };
    for (auto const& c : cases) {
        // Overwrite lets every case reuse the one file.
        Value options = Value::dictionary({ { "overwrite", true } });
        if (!c.quality.isNull())
            options.set("quality", c.quality);
        ASSERT_EQ(saveTo("_doc/q.jpg", options).status(), 1);
        // Reads the file under the document folder, which the "_doc/" prefix names.
        EXPECT_EQ(firstQuantisers(fileBytes(docFolder() / "q.jpg")), c.quantisers) << foundation::writeJson(c.quality);
    }
}

TEST_F(Bitmaps, TheFormatComesFromTheOptionThenTheExtension)
{
    loadFile("plain.png");
    struct Case {
        char const* path;
        Value options;
        bool png;
    } const cases[] = {
        { "_doc/a.PNG", Value::dictionary({ { "format", "jpg" } }), true },
        { "_doc/b.jpg", Value::dictionary({ { "format", "PNG" } }), true },
        { "_doc/c.jpg", Value::Dictionary {}, false },
        { "_doc/d", Value::Dictionary {}, false },
        { "_doc/e.png", Value::Dictionary {}, true },
        { "_doc/f.png", "not options", false },
    };
    // A format of "PNG" in any case gives PNG, and a ".PNG" extension in upper case does too
    // despite a "jpg" format; no extension, or options that are not a dictionary, give JPEG.
    for (auto const& c : cases) {
        ASSERT_EQ(saveTo(c.path, c.options).status(), 1) << c.path;
        auto const written = fileBytes(docFolder() / fs::path(c.path).filename());
        EXPECT_EQ(isPNG(written), c.png) << c.path;
        EXPECT_EQ(isJPEG(written), !c.png) << c.path;
    }
}

TEST_F(Bitmaps, AClipOfADoubleScaleImageCropsItsPixelsAndWritesTheVariant)
{
    loadFile("grid@2x.png");
    // The clip is in points: at scale 2 it starts at pixel (20, 40) and is 200 x 100 pixels.
    auto saved = saveTo("_doc/out.png", Value::dictionary({ { "clip", Value::dictionary({ { "left", 10 }, { "top", 20 }, { "width", 100 }, { "height", 50 } }) } }));
    ASSERT_EQ(saved.status(), 1) << foundation::writeJson(saved.message());
    auto const written = docFolder() / "out@2x.png";
    ASSERT_TRUE(fs::exists(written));
    // w and h report the whole bitmap in points, 240 x 160 pixels at scale 2, not the clip; size
    // is the file's byte count.
    EXPECT_EQ(saved.message(), Value::dictionary({ { "path", "file://" + written.string() }, { "w", 120.0 }, { "h", 80.0 },
        { "size", static_cast<std::int64_t>(fs::file_size(written)) } }));
    auto const decoded = image::decode(fileBytes(written));
    ASSERT_TRUE(decoded);
    auto const picture = uikit::UIImage::imageWithBitmap(*decoded);
    EXPECT_EQ(picture->pixelWidth(), 200);
    EXPECT_EQ(picture->pixelHeight(), 100);
    EXPECT_EQ(picture->pixelAt(0, 0), coordinates(20, 40));
    // The last pixel of the clip is (20 + 199, 40 + 99).
    EXPECT_EQ(picture->pixelAt(199, 99), coordinates(219, 139));
    EXPECT_NE(bitmap()->autoLoadResPath(), written) << "a clipped save does not tie the bitmap to the file";
}

TEST_F(Bitmaps, AClipIsCutToTheImageAndOneBesideItFails)
{
    loadFile("grid@2x.png");
    // At (100, 60) on a 120 x 80 point image, only 20 x 20 points remain, 40 x 40 pixels.
    auto partly = saveTo("_doc/part.png", Value::dictionary({ { "clip", Value::dictionary({ { "left", 100 }, { "top", 60 }, { "width", 100 }, { "height", 100 } }) } }));
    ASSERT_EQ(partly.status(), 1);
    auto const decoded = image::decode(fileBytes(docFolder() / "part@2x.png"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 40);
    EXPECT_EQ(decoded->height, 40);

    auto beside = saveTo("_doc/beside.png", Value::dictionary({ { "clip", Value::dictionary({ { "left", 500 }, { "top", 500 }, { "width", 10 }, { "height", 10 } }) } }));
    // A clip wholly outside the image answers code 12 and writes no file.
    EXPECT_EQ(beside.message()["code"], Value(12));
    EXPECT_FALSE(fs::exists(docFolder() / "beside@2x.png"));
}

TEST_F(Bitmaps, SavingRefusesExistingFilesUnwritablePlacesAndMissingBitmaps)
{
    loadFile("plain.png");
    std::ofstream(docFolder() / "keep.jpg", std::ios::binary) << "original";
    // An existing file without overwrite is refused with code 1 and left as it was.
    EXPECT_EQ(saveTo("_doc/keep.jpg", Value::Dictionary {}).message()["code"], Value(1));
    EXPECT_EQ(bytesText(fileBytes(docFolder() / "keep.jpg")), "original");
    EXPECT_EQ(saveTo("_doc/keep.jpg", Value::dictionary({ { "overwrite", true } })).status(), 1);
    EXPECT_TRUE(isJPEG(fileBytes(docFolder() / "keep.jpg")));

    auto const wwwBefore = fileBytes(wwwFolder() / "plain.png");
    // The www folder is refused even with overwrite, as are a path climbing out of the sandbox and
    // an empty path.
    EXPECT_EQ(saveTo("_www/plain.png", Value::dictionary({ { "overwrite", true } })).message()["code"], Value(-1));
    EXPECT_EQ(fileBytes(wwwFolder() / "plain.png"), wwwBefore);
    EXPECT_EQ(saveTo("../../outside.png", Value::Dictionary {}).message()["code"], Value(-1));
    EXPECT_EQ(saveTo("", Value::Dictionary {}).message()["code"], Value(-1));
    // A bitmap whose source file does not exist has no image to save, giving code 11.
    call("Bitmap", Value::array({ "empty", nullptr, "_www/nothing-here.png" }));
    auto empty = callAndWait("save", Value::array({ "empty", "_doc/x.png", nullptr, "cb-empty" }), "cb-empty");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].message(), Value::dictionary({ { "code", 11 }, { "message", "No image data" } }));
    auto missing = callAndWait("save", Value::array({ "nobody", "_doc/x.png", nullptr, "cb-missing" }), "cb-missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].message(), Value::dictionary({ { "code", 13 }, { "message", "The specified bitmap object was not found" } }));
}

TEST_F(Bitmaps, ASaveWritesTheImageItWasAskedForWhateverHappensMeanwhile)
{
    loadFile("plain.png");
    auto const expected = bitmap()->imgObj()->pixels();
    {
        // The save, recycle and clear are all issued while held is in scope; only after it ends
        // does the loop run, and the saved PNG must still carry the pixels read before the calls.
        testsupport::HeldBackgroundWork held;
        call("save", Value::array({ "b1", "_doc/snap.png", Value::Dictionary {}, "cb-snap" }));
        call("bitmapRecycle", Value::array({ "b1" }));
        call("clear", Value::array({ "b1" }));
    }
    loop.runUntilIdle();
    ASSERT_EQ(answers("cb-snap").size(), 1u);
    EXPECT_EQ(answers("cb-snap")[0].status(), 1);
    auto const decoded = image::decode(fileBytes(docFolder() / "snap.png"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(uikit::UIImage::imageWithBitmap(*decoded)->pixels(), expected);
}

TEST_F(Bitmaps, Base64DataURLsLoadAndErrorsHaveTheirCodes)
{
    auto const png = pngFileText(*pattern(3, 2, &coordinates));
    auto const b64 = foundation::base64Encoded(bytesOf(png));
    struct Case {
        char const* name;
        std::string text;
        Value answer;
    } const cases[] = {
        { "a data URL", "data:image/png;base64," + b64, 0 },
        { "bare Base64", b64, 0 },
        { "a data URL without the marker", "data:image/png," + b64, Value::dictionary({ { "code", 9 }, { "message", "Not 'DataUrl' data" } }) },
        { "not Base64", "@@@@", Value::dictionary({ { "code", 9 }, { "message", "Not 'DataUrl' data" } }) },
        { "Base64 of no image", foundation::base64Encoded(bytesOf("hello world")),
            Value::dictionary({ { "code", 10 }, { "message", "Unsupported image data" } }) },
        { "empty", "", Value::dictionary({ { "code", -1 }, { "message", "" } }) },
    };
    int n = 0;
    for (auto const& c : cases) {
        auto const callbackId = "b64-" + std::to_string(n++);
        // "B1" in upper case still reaches the bitmap.
        auto got = callAndWait("loadBase64Data", Value::array({ "B1", c.text, callbackId }), callbackId);
        ASSERT_EQ(got.size(), 1u) << c.name;
        if (c.answer.isDictionary())
            EXPECT_EQ(got[0].message()["code"], c.answer["code"]) << c.name;
        else
            EXPECT_EQ(got[0].message(), c.answer) << c.name;
        // The empty case's message is not compared; only its code is.
        if (c.answer.isDictionary() && c.answer["code"] != Value(-1))
            EXPECT_EQ(got[0].message()["message"], c.answer["message"]) << c.name;
    }
    // Images from Base64 data are marked as needing a backup, unlike the file loaded earlier.
    EXPECT_TRUE(bitmap()->imgObjNeedBackup());
    auto const text = callSync("toBase64Data", Value::array({ "b1" })).asString();
    // After these Base64 loads the export is a JPEG data URL, though the data was PNG; after a
    // file load it is PNG.
    EXPECT_TRUE(text.starts_with("data:image/jpeg;base64,")) << text.substr(0, 30);
    EXPECT_TRUE(isJPEG(*foundation::base64Decoded(text.substr(text.find(',') + 1))));
    loadFile("plain.png");
    EXPECT_TRUE(callSync("toBase64Data", Value::array({ "b1" })).asString().starts_with("data:image/png;base64,"));
}

TEST_F(Bitmaps, SizesAreCappedBeforeAnythingIsAllocated)
{
    // A GIF whose screen claims 65535 x 65535 pixels.
    auto const huge = bytesOf("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;");
    std::ofstream(wwwFolder() / "huge.gif", std::ios::binary) << bytesText(huge);
    // The GIF claims a size the loader refuses with code 10.
    EXPECT_EQ(loadFile("huge.gif").message()["code"], Value(10));
    // Four characters past the limit are refused by loadBase64Data itself.
    std::string const tooLong(TGBitmapObj::kMaxBase64Length + 4, 'A');
    EXPECT_EQ(bitmap()->loadBase64Data(tooLong), TGBitmapUnsupportedData);
}

TEST_F(Bitmaps, RecyclingAnUnchangedFileWritesNothingAndReloadsIt)
{
    loadFile("plain.png");
    auto const pixels = bitmap()->imgObj()->pixels();
    auto const tmp = JTPathUtil::runtimeTmpPath();
    auto const countFiles = [&] {
        std::error_code error;
        // The error code keeps a missing or unreadable folder from throwing; a missing folder
        // counts as empty.
        return fs::exists(tmp) ? std::distance(fs::directory_iterator(tmp, error), fs::directory_iterator()) : 0;
    };
    auto const before = countFiles();
    call("bitmapRecycle", Value::array({ "b1" }));
    // Recycling drops the pixels from memory and writes no temporary file, since the image is
    // still the www file.
    EXPECT_FALSE(bitmap()->hasImageInMemory());
    EXPECT_EQ(countFiles(), before);
    // Asking for the image again reloads it from the file it came from.
    EXPECT_EQ(bitmap()->imgObj()->pixels(), pixels);
    EXPECT_EQ(bitmap()->autoLoadResPath(), wwwFolder() / "plain.png");
}

TEST_F(Bitmaps, AChangedImageIsRecycledToATemporaryFileThatGoesWithTheBitmap)
{
    loadFile("plain.png");
    auto const wwwBefore = fileBytes(wwwFolder() / "plain.png");
    // New pixels from Base64 make the image differ from its file, so recycling must keep them
    // somewhere.
    call("loadBase64Data", Value::array({ "b1", foundation::base64Encoded(bytesOf(pngFileText(*pattern(5, 5, &coordinates)))), "cb" }));
    call("bitmapRecycle", Value::array({ "b1" }));
    EXPECT_FALSE(bitmap()->hasImageInMemory());
    auto const file = bitmap()->autoLoadResPath();
    ASSERT_TRUE(file);
    EXPECT_TRUE(fs::exists(*file));
    EXPECT_EQ(fileBytes(wwwFolder() / "plain.png"), wwwBefore) << "the file it came from is left alone";
    EXPECT_EQ(bitmap()->imgObj()->pixelWidth(), 5);
    call("clear", Value::array({ "B1" }));
    EXPECT_TRUE(plugin()->bitmapObjs().empty());
    // Clearing the bitmap, by its id in another case, removes it and deletes its temporary file.
    EXPECT_FALSE(fs::exists(*file));
}

TEST_F(Bitmaps, ListsAndLookupsIgnoreCase)
{
    call("Bitmap", Value::array({ "b2", nullptr }));
    // An id that is not a text makes no bitmap, so only two are listed.
    call("Bitmap", Value::array({ 7, "no id" }));
    EXPECT_EQ(callSync("getItems", Value::array({})), Value::array({
        Value::dictionary({ { "__id__", "B1" }, { "id", "first" } }),
        Value::dictionary({ { "__id__", "b2" }, { "id", nullptr } }),
    }));
    // The script id matches in any case; an unknown one answers null, as toBase64Data does for an
    // unknown bitmap.
    EXPECT_EQ(callSync("getBitmapById", Value::array({ "FIRST" })), Value::dictionary({ { "__id__", "B1" }, { "id", "first" } }));
    EXPECT_EQ(callSync("getBitmapById", Value::array({ "second" })), Value());
    EXPECT_EQ(callSync("toBase64Data", Value::array({ "nobody" })), Value());
}

}
}

namespace nativeobjtest {
namespace {

class Captures : public NativeObjFixture {
protected:
    Captures()
    {
        // Sized and laid out so a capture of the main frame has pixels.
        mainFrame()->setFrame({ { 0, 0 }, { 320, 480 } });
        mainFrame()->layoutIfNeeded();
        call("Bitmap", Value::array({ "shot", nullptr }));
        // A first image, so a test can tell whether a capture replaced it.
        call("loadBase64Data", Value::array({ "shot", foundation::base64Encoded(bytesOf(pngFileText(*pattern(2, 2, &coordinates)))), "cb-first" }));
    }

    Result capture(Value options, std::string const& bitmap = "shot", std::string webview = {})
    {
        auto const callbackId = "cap" + std::to_string(++m_calls);
        // Arguments are bitmap, webview, callback, options; an empty webview means the main frame.
        auto got = callAndWait("captureWebview", Value::array({ bitmap, webview.empty() ? mainFrame()->frameID() : webview, callbackId, std::move(options) }),
            callbackId);
        EXPECT_EQ(got.size(), 1u);
        return got.empty() ? Result {} : got[0];
    }

    Ref<uikit::UIImage> image() { return plugin()->bitmapObjs().front()->imgObj(); }

private:
    int m_calls { 0 };
};

TEST_F(Captures, ABlankFrameFailsTheCheckOnceAndLeavesTheBitmapAlone)
{
    auto const before = image();
    auto const checked = capture(Value::dictionary({ { "check", true } }));
    // With the check, a blank frame answers code 13 and the bitmap keeps the very same image
    // object.
    EXPECT_EQ(checked.message(), Value::dictionary({ { "code", 13 }, { "message", "The specified bitmap object was not found" } }));
    EXPECT_EQ(image(), before);
    // Without the check, the same blank frame is captured and replaces the image.
    EXPECT_EQ(capture(Value::Dictionary {}).message(), Value(0)) << "without the check a blank capture is kept";
    EXPECT_NE(image(), before);
}

TEST_F(Captures, ADrawnFramePassesTheCheckAndBecomesTheBitmapsImage)
{
    // Gives the main frame a red 100 x 100 subview so the capture has something drawn.
    call("crateSubNViews", Value::array({ Value::dictionary({ { "uuid", "red" },
        { "styles", Value::dictionary({ { "left", 0 }, { "top", 0 }, { "width", 100 }, { "height", 100 } }) },
        { "tags", Value::array({ Value::dictionary({ { "tag", "rect" }, { "color", "#FF0000" } }) }) } }) }));
    auto const checked = capture(Value::dictionary({ { "check", true }, { "clip", Value::dictionary({ { "left", 0 }, { "top", 0 }, { "width", 50 }, { "height", 40 } }) } }));
    EXPECT_EQ(checked.message(), Value(0));
    auto const shot = image();
    ASSERT_TRUE(shot);
    // The 50 x 40 clip becomes the image's size; its inside pixel is opaque red.
    EXPECT_EQ(shot->size(), (CGSize { 50, 40 }));
    EXPECT_EQ(shot->pixelAt(10, 10), 0xFF0000FFu);
}

TEST_F(Captures, AClipReachingFarPastTheFrameTakesTheWholeFrame)
{
    ASSERT_EQ(capture(Value::Dictionary {}).message(), Value(0));
    CGSize const whole = image()->size();
    // Coordinates near the float limit; the clip is cut to the frame, so the result matches the
    // whole capture.
    auto const vast = Value::dictionary({ { "left", -3e38 }, { "top", -3e38 }, { "width", 6e38 }, { "height", 6e38 } });
    EXPECT_EQ(capture(Value::dictionary({ { "clip", vast } })).message(), Value(0));
    EXPECT_EQ(image()->size(), whole);
}

TEST_F(Captures, UnknownBitmapsAndWebviewsHaveTheirCodes)
{
    EXPECT_EQ(capture(Value::Dictionary {}, "nobody").message()["code"], Value(13));
    // An unknown bitmap answers 13 and an unknown webview -99.
    EXPECT_EQ(capture(Value::Dictionary {}, "shot", "no-such-frame").message()["code"], Value(-99));
}

}
}
