// Decoding pictures: the hints a filter list gives, the format codes of every symbology libzint
// draws (against the library's own command-line reader), the split rule, turned pictures, and
// image files named by scripts, through scan: too.

#include "media/capture/barcode/barcode_decoder.h"
#include "media/capture/barcode/barcode_decoding_operations.h"
#include "media/capture/barcode/charset_marker.h"
#include "media/capture/barcode/hybrid_binarizer.h"
#include "media/capture/barcode/image_file_scan.h"
#include "media/capture/barcode/image_rotation.h"
#include "media/capture/barcode/luminance_picture.h"
#include "media/capture/barcode/register_barcode_classes.h"
#include "media/capture/barcode/scan_redraw.h"
#include "media/capture/barcode/tg_barcode.h"
#include "media/capture/barcode_component/register_barcode_component_classes.h"
#include "platform/foundation/boxing.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "platform/uikit/cg_image.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/drawing/register_drawing_classes.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/support/fresh_process_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_barcodes.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <cstdio>
#include <fstream>

namespace {

using foundation::Value;
using media::barcode::BarcodeHints;
using Path = std::filesystem::path;

// Builds a view that borrows the picture's bytes at four bytes a pixel with no row padding, so the
// stride is width × 4 (a 21-pixel-wide picture gives 84); the picture must outlive the view.
media::barcode::PixelsView viewOf(testpictures::Picture const& picture)
{
    return { picture.pixels.data(), picture.width, picture.height, picture.width * 4 };
}

// Creates the parent folders first so a file can go into a fresh folder, then writes in binary
// mode so PNG and JPEG bytes pass unchanged; a file that cannot be opened is simply left
// unwritten.
void put(Path const& path, std::string const& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// What the library's own reader prints for the file, with -1: `file format "text"`.
std::string readerLine(Path const& file)
{
    std::string line;
    // Runs the reader through popen with the path in single quotes and stderr joined to stdout, so
    // a reader error becomes the line the test compares; pclose closes the pipe. If popen fails
    // the pointer is null, nothing is read and the answer is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("ZXingReader -1 '" + file.string() + "' 2>&1").c_str(), "r"), pclose);
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        line += buffer;
    // Drops trailing newlines so the output compares against the single line the test builds.
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

// Codes 0 to 15 are kept and anything else in the list is dropped; a list left empty that way
// gives no hints at all (nullopt). An empty list, an absent value or a value that is not a list
// all give the default formats 0, 1 and 2. The last row shows that 3.9 counts as 3 and true as 1.
TEST(BarcodeHints, FromFilters)
{
    struct Case {
        std::string label;
        Value filters;
        std::optional<BarcodeHints> hints;
    };
    std::vector<Case> const cases {
        { "codes outside 0-15 and strings are skipped", Value::array({ 0, 99, "1", -2 }), BarcodeHints { { 0 } } },
        { "nothing left", Value::array({ 99 }), std::nullopt },
        { "an empty list", Value::array({}), BarcodeHints { { 0, 1, 2 } } },
        { "no filters", Value(), BarcodeHints { { 0, 1, 2 } } },
        { "not a list", Value("0"), BarcodeHints { { 0, 1, 2 } } },
        { "every code", Value::array({ 15, 3.9, true }), BarcodeHints { { 15, 3, 1 } } },
    };
    // The label goes into the failure message so the failing row is named.
    for (auto const& c : cases)
        EXPECT_EQ(media::barcode::decodeHintsWithFilters(c.filters), c.hints) << c.label;
}

// Draws each symbology with zint and writes it as a PNG named by its code. The decoder's format
// code must match the table, and the library reader's line for the same file must carry the format
// name and the very text this decoder read, so the code map and the text are both checked against
// the reference reader.
TEST(BarcodeDecoding, EverySymbologyAnswersTheLibraryReadersTextWithItsCode)
{
    testsupport::ScratchFolder folder;
    struct Case {
        int symbology;
        std::string data;
        int code;
        // As the reader names it.
        std::string format;
    };
    // Codes run 0 to 15 in order, the range decodeHintsWithFilters keeps; the expanded DataBar
    // data is written with GS1 application identifiers in brackets.
    std::vector<Case> const cases {
        { BARCODE_QRCODE, "vexa 44", 0, "QRCode" },
        { BARCODE_EANX, "590123412345", 1, "EAN-13" },
        { BARCODE_EANX, "9638507", 2, "EAN-8" },
        { BARCODE_AZTEC, "vexa 44", 3, "Aztec" },
        { BARCODE_DATAMATRIX, "vexa 44", 4, "DataMatrix" },
        { BARCODE_UPCA, "01234567890", 5, "UPC-A" },
        { BARCODE_UPCE, "0123456", 6, "UPC-E" },
        { BARCODE_CODABAR, "A123456B", 7, "Codabar" },
        { BARCODE_CODE39, "VEXA44", 8, "Code39" },
        { BARCODE_CODE93, "VEXA44", 9, "Code93" },
        { BARCODE_CODE128, "Vexa-44", 10, "Code128" },
        { BARCODE_C25INTER, "12345678", 11, "ITF" },
        { BARCODE_MAXICODE, "vexa 44", 12, "MaxiCode" },
        { BARCODE_PDF417, "vexa 44", 13, "PDF417" },
        { BARCODE_DBAR_OMN, "0123456789012", 14, "DataBar" },
        { BARCODE_DBAR_EXP, "[01]98898765432106[3202]012345[15]991231", 15, "DataBarExpanded" },
    };
    for (auto const& c : cases) {
        auto const label = std::to_string(c.symbology) + " " + c.data;
        auto const picture = testbarcodes::zintPicture(c.symbology, c.data);
        // A zero width means zint refused the data, so the case stops here instead of decoding an
        // empty picture.
        ASSERT_GT(picture.width, 0) << label;
        auto const file = folder.path() / (std::to_string(c.code) + ".png");
        put(file, testpictures::pngOf(picture));
        // Decodes with no hints; if that fails, the message adds what the reader makes of the same
        // file, which tells a drawing fault apart from a decoding fault.
        auto const result = media::barcode::decodeWithPixels(viewOf(picture), nullptr, true);
        ASSERT_TRUE(result) << label << ": the reader reads " << readerLine(file);
        EXPECT_EQ(result->scanBarcodeFormat(), c.code) << label;
        // The expected line has the shape `path format "text"`, with the decoded text quoted.
        EXPECT_EQ(readerLine(file), file.string() + " " + c.format + " \"" + result->text() + "\"") << label;
    }
}

// Hints that allow only EAN-13 make decodeWithPixels fail on a QR picture and fill the error
// string. scQRReaderForPixels takes no hints and still reads the QR, and it answers an empty
// string for a picture holding only an EAN-13.
TEST(BarcodeDecoding, HintsLimitTheFormatsAndTheDetectorReadsQR)
{
    auto const qr = testbarcodes::qrPicture({ { testbarcodes::bytesOf("abc"), {} } });
    BarcodeHints const eanOnly { { 1 } };
    std::string error;
    EXPECT_FALSE(media::barcode::decodeWithPixels(viewOf(qr), &eanOnly, false, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(media::barcode::scQRReaderForPixels(viewOf(qr)), "abc");
    auto const ean = testbarcodes::zintPicture(BARCODE_EANX, "590123412345");
    EXPECT_EQ(media::barcode::scQRReaderForPixels(viewOf(ean)), "");
}

// decodeResutWithText splits text that holds exactly one marker into message and charset. With no
// marker, or with two, the text stays whole and the charset is UTF-8. answerForResult does not
// split at all: a result whose text carries a marker is answered as it stands, with UTF-8 and the
// given file.
TEST(BarcodeAnswers, TextGivenIsSplitOnTheMarkerAndResultsAreAnsweredWhole)
{
    struct Case {
        std::string label;
        std::string text;
        std::string message;
        std::string charset;
    };
    std::vector<Case> const cases {
        { "one marker", std::string("abc") + std::string(TGBarcode::kCharsetMarker) + "GB2312", "abc", "GB2312" },
        { "no marker", "abc", "abc", "UTF-8" },
        { "two markers pass whole", std::string("a") + std::string(TGBarcode::kCharsetMarker) + "GB2312b" + std::string(TGBarcode::kCharsetMarker) + "GB2312",
          std::string("a") + std::string(TGBarcode::kCharsetMarker) + "GB2312b" + std::string(TGBarcode::kCharsetMarker) + "GB2312", "UTF-8" },
    };
    for (auto const& c : cases) {
        // No file is given, so each answer's file must be null.
        auto const answer = Value(TGBarcode::decodeResutWithText(c.text, 0, std::nullopt));
        EXPECT_EQ(answer["message"].asString(), c.message) << c.label;
        EXPECT_EQ(answer["charSet"].asString(), c.charset) << c.label;
        EXPECT_TRUE(answer["file"].isNull()) << c.label;
    }
    // The result is built straight from text with a marker in it, as a decoder never makes, to
    // show that the answer for a result passes its text through unsplit.
    auto const forged = BarcodeDecodeResult::resultWithText(std::string("abc") + std::string(TGBarcode::kCharsetMarker) + "GB2312", 0);
    auto const answer = Value(TGBarcode::answerForResult(*forged, "_www/a.png"));
    EXPECT_EQ(answer["message"].asString(), forged->text());
    EXPECT_EQ(answer["charSet"].asString(), "UTF-8");
    EXPECT_EQ(answer["file"].asString(), "_www/a.png");
}

// Both front ends answer decodeResutWithText:format:file: by name, each in its own shape, with
// the one split rule.
TEST(BarcodeAnswers, BothFrontEndsSplitTextGivenByName)
{
    // Registers the component classes so both TGBarcode and WXBarcodeComponent can be reached by
    // name.
    media::registerBarcodeComponentClasses();
    std::string const marker(media::barcode::kCharsetMarker);
    struct Case {
        std::string text;
        Value file;
        std::string message;
        std::string charset;
    };
    Case const cases[] = {
        { "abc" + marker + "GB2312", "_doc/a.png", "abc", "GB2312" },
        { "abc", Value(), "abc", "UTF-8" },
        { "a" + marker + "BIG5b" + marker + "BIG5", Value(), "a" + marker + "BIG5b" + marker + "BIG5", "UTF-8" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        // One boxed file is passed to both front ends; the expected dictionaries hold the same
        // Value, so a null file must come back null.
        auto const boxedFile = foundation::box(c.file);
        // The plugin's shape is flat: message, type (the format code passed, here 1), file and
        // charSet.
        auto const plugin = foundation::unbox(objc::sendClass<Ref<NSObject>>("TGBarcode", "decodeResutWithText:format:file:", c.text, 1, boxedFile).get());
        EXPECT_EQ(plugin, Value::dictionary({ { "message", c.message }, { "type", 1 }, { "file", c.file }, { "charSet", c.charset } }));
        // The component's shape nests everything under "detail", names the format "code" and adds
        // type "success".
        auto const element = foundation::unbox(objc::sendClass<Ref<NSObject>>("WXBarcodeComponent", "decodeResutWithText:format:file:", c.text, 1, boxedFile).get());
        EXPECT_EQ(element, Value::dictionary({ { "detail", Value::dictionary({ { "message", c.message }, { "code", 1 }, { "file", c.file },
                                                                           { "charSet", c.charset }, { "type", "success" } }) } }));
    }
}

// A turn of 0 degrees answers the picture itself, and 90 degrees swaps width and height. A 10 × 10
// square turned by 45 degrees has a diagonal of 10 × √2 ≈ 14.14, and its box comes out 15 a side.
TEST(ImageRotation, QuarterTurnsAreExactAndOtherAnglesFillTheirBox)
{
    // Two pixels side by side: red left, green right.
    TGZBitmap bitmap { 2, 1, 4, { 255, 0, 0, 255, 0, 255, 0, 255 } };
    auto const picture = uikit::CGImage::imageWithBitmap(bitmap);
    EXPECT_EQ(media::barcode::createRotatedImage(picture.get(), 0), picture);
    auto const turned = media::barcode::createRotatedImage(picture.get(), 90);
    ASSERT_EQ(turned->width(), 1);
    ASSERT_EQ(turned->height(), 2);
    // Clockwise: the left pixel goes to the top.
    EXPECT_EQ(turned->bitmap().pixels[0], 255);
    // In the turned 1 × 2 picture the second pixel starts at byte 4, so byte 5 is its green: the
    // right pixel now sits below.
    EXPECT_EQ(turned->bitmap().pixels[5], 255);
    // Every byte 255, so the square is opaque white.
    auto const square = uikit::CGImage::imageWithBitmap({ 10, 10, 4, TGZPixels(400, 255) });
    auto const diagonal = media::barcode::createRotatedImage(square.get(), 45);
    EXPECT_EQ(diagonal->width(), 15);
    EXPECT_EQ(diagonal->height(), 15);
    // The box's corners lie outside the turned square.
    EXPECT_EQ(diagonal->bitmap().pixels[3], 0);
    // Byte (7 × 15 + 7) × 4 + 3 is the alpha of pixel (7, 7), near the centre, which the turned
    // square covers.
    EXPECT_EQ(diagonal->bitmap().pixels[(7 * 15 + 7) * 4 + 3], 255);
}

// Up and Down give 0 and 180 degrees, Left gives 270 and Right gives 90; every mirrored
// orientation gives 0.
TEST(ImageFileScan, UprightTurnsAndRedrawSizes)
{
    struct Turn {
        uikit::UIImageOrientation orientation;
        float degrees;
    };
    for (auto const& t : std::vector<Turn> { { uikit::UIImageOrientationUp, 0 }, { uikit::UIImageOrientationDown, 180 },
                                            { uikit::UIImageOrientationLeft, 270 }, { uikit::UIImageOrientationRight, 90 },
                                            { uikit::UIImageOrientationUpMirrored, 0 }, { uikit::UIImageOrientationDownMirrored, 0 },
                                            { uikit::UIImageOrientationLeftMirrored, 0 }, { uikit::UIImageOrientationRightMirrored, 0 } })
        EXPECT_EQ(media::barcode::uprightRotation(t.orientation), t.degrees) << t.orientation;
    struct Size {
        CGSize given;
        CGSize redrawn;
    };
    // In these cases 200 tall beside 101 wide gains one in height, 100.5 wide beside 99.2 tall
    // gains one in width, and 1 × 1 is unchanged.
    for (auto const& s : std::vector<Size> { { { 101, 200 }, { 101, 201 } }, { { 100.5, 99.2 }, { 101.5, 99.2 } },
                                            { { 1, 1 }, { 1, 1 } } }) {
        auto const size = media::barcode::scanSizeFor(s.given);
        // The sizes are floating point, and fractions such as 100.5 must come through exactly.
        EXPECT_DOUBLE_EQ(size.width, s.redrawn.width) << s.given.width;
        EXPECT_DOUBLE_EQ(size.height, s.redrawn.height) << s.given.height;
    }
}

// The scan's redraw: grown by one pixel it keeps the corners and blends between neighbours,
// and a transparent pixel's colour does not bleed into the opaque ones beside it.
TEST(ImageFileScan, TheRedrawBlendsNeighboursWithoutTransparentBleeding)
{
    TGZBitmap two;
    two.width = 2;
    two.height = 1;
    two.channels = 4;
    two.pixels = { 0, 0, 0, 255, 200, 100, 50, 255 };
    // Growing 2 × 1 to 3 × 1 keeps both end pixels and makes the middle their mean: (0 + 200) / 2
    // = 100, 100 / 2 = 50, 50 / 2 = 25, with alpha 255.
    auto const grown = media::barcode::redrawnForScan(two, 3, 1);
    ASSERT_EQ(grown.channels, 4);
    EXPECT_EQ(std::vector<int>(grown.pixels.begin(), grown.pixels.end()),
        (std::vector<int> { 0, 0, 0, 255, 100, 50, 25, 255, 200, 100, 50, 255 }));

    // A transparent red beside an opaque blue. The transparent end comes out as all zeros, and the
    // middle keeps only blue with alpha (0 + 255) / 2 rounded to 128, so the colour is weighted by
    // alpha and the red does not show.
    two.pixels = { 255, 0, 0, 0, 0, 0, 255, 255 };
    auto const beside = media::barcode::redrawnForScan(two, 3, 1);
    EXPECT_EQ(std::vector<int>(beside.pixels.begin(), beside.pixels.end()),
        (std::vector<int> { 0, 0, 0, 0, 0, 0, 255, 128, 0, 0, 255, 255 }));

    TGZBitmap column;
    column.width = 1;
    column.height = 2;
    column.channels = 4;
    column.pixels = { 10, 20, 30, 255, 30, 40, 50, 255 };
    // The same blend holds down a column: between (10, 20, 30) and (30, 40, 50) the middle is (20,
    // 30, 40).
    auto const taller = media::barcode::redrawnForScan(column, 1, 3);
    EXPECT_EQ(std::vector<int>(taller.pixels.begin(), taller.pixels.end()),
        (std::vector<int> { 10, 20, 30, 255, 20, 30, 40, 255, 30, 40, 50, 255 }));
}

// The opaque photo's luminance made without the redrawn picture is that picture's own, byte for
// byte, at the scan's one-pixel growth and at other sizes; a pixel that is not opaque leaves it
// to the redraw.
TEST(ImageFileScan, AnOpaquePhotosLuminanceIsTheRedrawnPicturesOwn)
{
    struct Case {
        int width, height, channels;
        int toWidth, toHeight;
    };
    // The rows cover the scan's one-pixel growth (40 × 30 to 41 × 31), three channels, shrinking
    // one side while stretching the other, 1 × 1 to 1 × 2, and a strip 2 pixels tall.
    std::vector<Case> const cases { { 40, 30, 4, 41, 31 }, { 41, 30, 3, 41, 31 }, { 40, 30, 4, 17, 63 }, { 1, 1, 4, 1, 2 },
        { 33, 2, 3, 7, 5 } };
    // A fixed seed drives a linear congruential generator, so the photo bytes repeat from run to
    // run; the top eight bits of the seed fill each byte, and alpha is held at 255 so a
    // four-channel photo is opaque.
    std::uint32_t seed = 12345;
    for (auto const& c : cases) {
        TGZBitmap photo { c.width, c.height, c.channels, {} };
        TGZAllocatePixels(photo);
        for (std::size_t i = 0; i < photo.pixels.size(); i++) {
            seed = seed * 1664525u + 1013904223u;
            photo.pixels[i] = static_cast<std::uint8_t>(c.channels == 4 && i % 4 == 3 ? 255 : seed >> 24);
        }
        auto const redrawn = media::barcode::redrawnForScan(photo, c.toWidth, c.toHeight);
        // The reference is the luminance of the real redraw, read with the redraw's own stride.
        auto const expected = media::barcode::luminanceOf(
            { redrawn.pixels.data(), redrawn.width, redrawn.height, static_cast<int>(redrawn.stride()) });
        auto const made = media::barcode::opaqueLuminanceForScan(photo, c.toWidth, c.toHeight);
        ASSERT_TRUE(made) << c.width << " x " << c.height;
        EXPECT_EQ(made->width, c.toWidth);
        EXPECT_EQ(made->height, c.toHeight);
        EXPECT_TRUE(made->pixels == expected.pixels) << c.width << " x " << c.height << " to " << c.toWidth << " x " << c.toHeight;

        if (c.channels == 4) {
            // size / 2 / 4 * 4 rounds down to the start of a pixel and + 3 is its alpha. Setting
            // it to 254 makes one pixel not opaque, and opaqueLuminanceForScan then answers
            // nothing.
            photo.pixels[photo.pixels.size() / 2 / 4 * 4 + 3] = 254;
            EXPECT_FALSE(media::barcode::opaqueLuminanceForScan(photo, c.toWidth, c.toHeight)) << c.width << " x " << c.height;
        }
    }
}

// The constructor writes the scan's inputs into www: a QR of "abc", the same picture as a JPEG
// turned by its EXIF flag, an EAN-13, a picture with no code, a text file, and one more copy of
// the QR under a folder in the sandbox home that lies outside the script roots.
class BarcodeScan : public testsupport::FreshProcessFixture {
protected:
    BarcodeScan() : app(barcodeApp())
    {
        auto const abc = testbarcodes::qrPicture({ { testbarcodes::bytesOf("abc"), {} } });
        put(www() / "abc.png", testpictures::pngOf(abc));
        // A JPEG whose EXIF flag (6, right) turns its stored picture.
        put(www() / "turned.jpg", testpictures::jpegOf(abc, 95, 6));
        put(www() / "ean.png", testpictures::pngOf(testbarcodes::zintPicture(BARCODE_EANX, "590123412345")));
        put(www() / "blank.png", testpictures::pngOf(testpictures::quadrants(64, 64)));
        put(www() / "notes.txt", "a shopping list\n");
        put(outside() / "abc.png", testpictures::pngOf(abc));
    }

    // Static and called from the member initialiser, so the classes are registered before the
    // TestApp is built with "barcode" mapped to TGBarcode.
    static runtime::testing::TestApp::Options barcodeApp()
    {
        media::registerBarcodeClasses();
        uikit::registerDrawingClasses();
        runtime::testing::TestApp::Options options;
        options.plugins = { { "barcode", "TGBarcode" } };
        return options;
    }

    Path www() const { return app.app()->appInfo()->wwwPath(); }
    Path outside() const { return app.sandbox().home() / "Outside"; }

    // The one answer of scan: for the arguments after the callback id.
    runtime::testing::BridgeRecorder::Result scan(Value::Array arguments)
    {
        // Each call gets a new callback id from the counter, so an answer is never confused with
        // an earlier call's.
        auto const callbackId = "cb" + std::to_string(++m_calls);
        // The callback id goes first in the arguments, ahead of the path, filters and flag.
        arguments.insert(arguments.begin(), callbackId);
        auto answers = app.call(*app.mainFrame(), "barcode", "scan", Value(std::move(arguments)), callbackId,
                                runtime::testing::TestApp::Wait::ForAnAnswer);
        EXPECT_TRUE(answers && answers->size() == 1);
        // Answers an empty result when nothing came back, so the caller's expectations fail
        // instead of the test reading past an empty list.
        return answers && !answers->empty() ? answers->front() : runtime::testing::BridgeRecorder::Result {};
    }

    runtime::testing::TestApp app;

private:
    int m_calls { 0 };
};

// Code 0 means success, with type being the format code (0 for QR, 1 for EAN-13). The errors are 3
// when no code is found, -3 when the filters name no supported format, -1 when the path is not
// text, and -4 for a file that is not an image, is missing or lies outside the roots.
TEST_F(BarcodeScan, AnswersOnceWithTheTextOrTheErrorCode)
{
    struct Case {
        std::string label;
        Value path;
        Value filters;
        std::string message;
        std::int64_t type;
        std::int64_t code;
    };
    std::vector<Case> const cases {
        { "a QR picture", "abc.png", Value(), "abc", 0, 0 },
        { "a photo turned by its flag", "turned.jpg", Value(), "abc", 0, 0 },
        { "an EAN-13", "ean.png", Value(), "5901234123457", 1, 0 },
        // The reader looks for EAN-13 alone; the QR detector still finds the symbol.
        { "a QR picture the reader misses", "abc.png", Value::array({ 1 }), "abc", 0, 0 },
        { "no code", "blank.png", Value(), "", 0, 3 },
        { "no supported format", "abc.png", Value::array({ 99 }), "", 0, -3 },
        { "not text", 12, Value(), "", 0, -1 },
        { "not an image", "notes.txt", Value(), "", 0, -4 },
        { "a missing file", "none.png", Value(), "", 0, -4 },
        // Scripts read no file outside their roots.
        { "absolute outside the roots", (outside() / "abc.png").string(), Value(), "", 0, -4 },
        { "climbing out of the roots", "../../Outside/abc.png", Value(), "", 0, -4 },
    };
    for (auto const& c : cases) {
        // The arguments after the callback id are the path, the filters and true.
        auto const answer = scan({ c.path, c.filters, true });
        if (c.code != 0) {
            // Status 2 carries an error, whose code is read from the message; status 1 below
            // carries a result.
            EXPECT_EQ(answer.status(), 2) << c.label << " " << answer.json;
            EXPECT_EQ(answer.message()["code"].asInt(), c.code) << c.label << " " << answer.json;
            continue;
        }
        ASSERT_EQ(answer.status(), 1) << c.label << " " << answer.json;
        // For the EAN-13, twelve digits are drawn and thirteen are read: the decoder adds the
        // check digit.
        EXPECT_EQ(answer.message()["message"].asString(), c.message) << c.label;
        EXPECT_EQ(answer.message()["type"].asInt(), c.type) << c.label;
        // The file is the path argument echoed as given, not a resolved path.
        EXPECT_EQ(answer.message()["file"], c.path) << c.label;
        EXPECT_EQ(answer.message()["charSet"].asString(), "UTF-8") << c.label;
    }
    // With the path alone, the no-code answer carries this text.
    EXPECT_EQ(scan({ "blank.png" }).message()["message"].asString(), "The specified barcode was not found");
}

TEST(ImageFileScanCap, PicturesAboveThePixelCapAreNotLoaded)
{
    testsupport::ScratchFolder folder;
    uikit::registerDrawingClasses();
    auto const qr = testbarcodes::qrPicture({ { testbarcodes::bytesOf("abc"), {} } });
    put(folder.path() / "abc.png", testpictures::pngOf(qr));
    // The pixel count is formed in 64 bits so width × height cannot overflow.
    auto const pixels = static_cast<std::uint64_t>(qr.width) * qr.height;
    // A cap one below the picture's pixel count refuses it with -4, and a cap equal to the count
    // reads it, so the cap is inclusive.
    EXPECT_EQ(media::barcode::scanImageFile(folder.path() / "abc.png", Value(), false, pixels - 1).errorCode, -4);
    auto const read = media::barcode::scanImageFile(folder.path() / "abc.png", Value(), false, pixels);
    ASSERT_TRUE(read.result);
    EXPECT_EQ(read.result->text(), "abc");
}

}

namespace {

// A QR code of "abc" at 3 pixels a module on a grey surface with sensor-like noise (0 to 15
// levels a pixel), 240 pixels a side.
media::barcode::LuminancePicture noisySceneWithCode()
{
    // Three pixels a module.
    auto const code = testbarcodes::qrPicture({ { testbarcodes::bytesOf("abc"), {} } }, 3);
    int const side = 240;
    media::barcode::LuminancePicture scene { side, side, {} };
    scene.pixels.resize(std::size_t(side) * side);
    std::uint32_t noise = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // A linear congruential step; noise >> 28 keeps the top four bits, 0 to 15. With x / 8
            // adding up to 29 across the width, the surface runs from 120 to 164.
            noise = noise * 1103515245 + 12345;
            scene.pixels[std::size_t(y) * side + x] = std::uint8_t(120 + x / 8 + int(noise >> 28));
        }
    }
    // Centres the code. Its light modules, those with a non-zero red byte, become 230 and its dark
    // ones 25, far outside the surface's range.
    int const at = (side - code.width) / 2;
    for (int y = 0; y < code.height; ++y) {
        for (int x = 0; x < code.width; ++x)
            scene.pixels[std::size_t(y + at) * side + x + at] = code.pixels[(std::size_t(y) * code.width + x) * 4] ? 230 : 25;
    }
    return scene;
}

}

// Pixel 200, 100, 50 read as RGBA: 0.299 × 200 + 0.587 × 100 + 0.114 × 50 = 124.2, giving 124.
// Read as BGRA, red is 50 and blue 200: 14.95 + 58.7 + 22.8 = 96.45, giving 96. A null, empty view
// gives an empty picture.
TEST(BarcodePictures, LuminanceWeighsTheChannelsInEitherOrder)
{
    std::uint8_t const pixel[] = { 200, 100, 50, 255 };
    auto const rgba = media::barcode::luminanceOf({ pixel, 1, 1, 4, media::barcode::PixelOrder::RGBA });
    auto const bgra = media::barcode::luminanceOf({ pixel, 1, 1, 4, media::barcode::PixelOrder::BGRA });
    // 0.299 R + 0.587 G + 0.114 B, rounded.
    EXPECT_EQ(int(rgba.pixels.at(0)), 124);
    EXPECT_EQ(int(bgra.pixels.at(0)), 96);
    EXPECT_TRUE(media::barcode::luminanceOf({ nullptr, 0, 0, 0 }).empty());
}

TEST(BarcodePictures, TheBinarizerWhitensEvenNoisySurfacesAndKeepsTheCode)
{
    // The scene is uneven: noise over a slow rise from left to right, with the code in the middle.
    auto const scene = noisySceneWithCode();
    auto const binary = media::barcode::binaryPictureOf(scene);
    ASSERT_EQ(binary.width, scene.width);
    ASSERT_EQ(binary.height, scene.height);
    // The corner, noise on an even surface, is plain white.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(int(binary.pixels[std::size_t(y) * binary.width + x]), 255) << x << "," << y;
    }
    // The QR reader must still find "abc" in the binary picture, so the thresholding kept the
    // modules.
    EXPECT_EQ(media::barcode::scQRReaderForLuminance(binary), "abc");

    // A picture too small for blocks is cut at its mean.
    media::barcode::LuminancePicture const small { 2, 1, { 10, 200 } };
    // The mean of 10 and 200 is 105, so 10 goes black and 200 goes white.
    auto const cut = media::barcode::binaryPictureOf(small);
    EXPECT_EQ(int(cut.pixels.at(0)), 0);
    EXPECT_EQ(int(cut.pixels.at(1)), 255);
}

// The capture class answers the plain selectors, and both WX classes answer the same ones with
// "wx" in front. Each must give the same hints, results, errors, reads and format lookups.
TEST(BarcodeDecodingByName, TheCaptureAndTheTwinsAnswerAlike)
{
    media::registerBarcodeComponentClasses();
    auto const code = testbarcodes::qrPicture({ { testbarcodes::bytesOf("abc"), {} } });
    // The QR's own pixels as a picture, and a 64 × 64 opaque white one with no code.
    auto const qr = uikit::CGImage::imageWithBitmap({ code.width, code.height, 4, TGZPixels(code.pixels.begin(), code.pixels.end()) });
    auto const blank = uikit::CGImage::imageWithBitmap({ 64, 64, 4, TGZPixels(64 * 64 * 4, 255) });
    struct Owner {
        char const* name;
        std::string prefix;
    };
    for (auto const& row : { Owner { "TGBarcodeCapture", "" }, Owner { "WXBarcodeComponent", "wx" }, Owner { "WXBarcodeModule", "wx" } }) {
        SCOPED_TRACE(row.name);
        char const* const owner = row.name;
        std::string const& prefix = row.prefix;
        // Prefixes the selector, so "decodeHintsWithFilters:" becomes "wxdecodeHintsWithFilters:"
        // for the WX rows.
        auto const sel = [&prefix](char const* name) { return prefix + name; };

        auto const qrOnly = objc::sendClass<Ref<BarcodeDecodeHints>>(owner, sel("decodeHintsWithFilters:"),
            foundation::box(Value::array({ 0, 99, "1", -2 })));
        ASSERT_TRUE(qrOnly);
        EXPECT_EQ(qrOnly->formats(), std::vector<int> { 0 });
        EXPECT_FALSE(objc::sendClass<Ref<BarcodeDecodeHints>>(owner, sel("decodeHintsWithFilters:"), foundation::box(Value::array({ 99 }))));
        // A nil filter list gives the default formats 0, 1 and 2.
        auto const byDefault = objc::sendClass<Ref<BarcodeDecodeHints>>(owner, sel("decodeHintsWithFilters:"), static_cast<NSObject*>(nullptr));
        ASSERT_TRUE(byDefault);
        EXPECT_EQ(byDefault->formats(), (std::vector<int> { 0, 1, 2 }));

        // One error slot serves both decodes: it stays empty after the hit and holds the not-found
        // code after the blank picture.
        auto slot = objc::make<foundation::NSErrorSlot>();
        auto const found = objc::sendClass<Ref<BarcodeDecodeResult>>(owner, sel("decodeWithCGImage:withHints:error:autoDecodeCharset:"),
            qr, qrOnly, slot.get(), true);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->text(), "abc");
        EXPECT_EQ(objc::send<int>(found, sel("scanBarcodeFormat")), 0);
        EXPECT_FALSE(slot->error());
        EXPECT_FALSE(objc::sendClass<Ref<BarcodeDecodeResult>>(owner, sel("decodeWithCGImage:withHints:error:autoDecodeCharset:"),
            blank, static_cast<NSObject*>(nullptr), slot.get(), true));
        ASSERT_TRUE(slot->error());
        EXPECT_EQ(slot->error()->code(), media::barcode::kBarcodeNotFoundCode);

        auto const picture = uikit::UIImage::imageWithCGImage(qr, 1, uikit::UIImageOrientationUp);
        EXPECT_EQ(objc::sendClass<std::string>(owner, sel("scQRReaderForImage:"), picture), "abc");
        // TGBarcode also answers qnscQRReaderForImage:, checked once, with the capture row.
        if (prefix.empty())
            EXPECT_EQ(objc::sendClass<std::string>("TGBarcode", "qnscQRReaderForImage:", picture), "abc");
        EXPECT_FALSE(objc::sendClass<Ref<NSObject>>(owner, sel("scQRReaderForImage:"),
            uikit::UIImage::imageWithCGImage(blank, 1, uikit::UIImageOrientationUp)));

        EXPECT_EQ(objc::sendClass<std::string>(owner, sel("barcodeFormatForCode:"), 1), "EAN-13");
        // Code 16 is past the last format, so there is no name; an unknown name gives
        // kUnknownFormat.
        EXPECT_FALSE(objc::sendClass<Ref<NSObject>>(owner, sel("barcodeFormatForCode:"), 16));
        EXPECT_EQ(objc::sendClass<int>(owner, sel("codeForBarcodeFormat:"), std::string("DataMatrix")), 4);
        EXPECT_EQ(objc::sendClass<int>(owner, sel("codeForBarcodeFormat:"), std::string("no such format")), media::barcode::kUnknownFormat);
    }
    for (char const* owner : { "TGBarcodeCapture", "TGBarcode", "WXBarcodeModule" }) {
        // A 64 × 64 square turned 90 degrees is still 64 wide.
        auto const turned = objc::sendClass<Ref<uikit::CGImage>>(owner, "createRotatedImage:degrees:", blank, 90.0f);
        ASSERT_TRUE(turned) << owner;
        EXPECT_EQ(turned->width(), 64);
    }
}
