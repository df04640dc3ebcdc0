// The charset of QR byte segments: the detection over raw bytes, and whole symbols drawn with
// libqrencode decoded with the detection on and off.

#include "media/capture/barcode/barcode_decoder.h"
#include "media/capture/barcode/charset_detection.h"
#include "media/capture/barcode/tg_barcode.h"
#include "media/capture/barcode/text_conversion.h"
#include "tests/support/test_barcodes.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

using media::barcode::BarcodeHints;
using testbarcodes::QRSegment;
using Bytes = std::vector<std::uint8_t>;

// The test's own conversion, from UTF-8.
Bytes encoded(std::string const& text, char const* charset)
{
    iconv_t cd = iconv_open(charset, "UTF-8");
    std::string out(text.size() * 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    EXPECT_EQ(inLeft, 0u) << text << " in " << charset;
    return { out.begin(), out.begin() + static_cast<std::ptrdiff_t>(out.size() - outLeft) };
}

// As ISO-8859-1 reads them.
std::string latin1(Bytes const& bytes)
{
    std::string text;
    for (auto b : bytes) {
        if (b < 0x80) {
            text += static_cast<char>(b);
        } else {
            text += static_cast<char>(0xC0 | b >> 6);
            text += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return text;
}

std::string const kChinese = "欢迎使用条码扫描，这是中文编码检测的测试文字";
std::string const kTraditional = "歡迎使用條碼掃描，這是繁體中文編碼檢測的測試文字";

// Its last character's trail byte cut off.
Bytes cutChinese()
{
    auto bytes = encoded(kChinese, "GB2312");
    bytes.pop_back();
    return bytes;
}

Ref<BarcodeDecodeResult> decodeSymbol(std::vector<QRSegment> const& segments, bool autoDecodeCharset)
{
    auto const picture = testbarcodes::qrPicture(segments);
    EXPECT_GT(picture.width, 0);
    BarcodeHints const qrOnly { { 0 } };
    return media::barcode::decodeWithPixels({ picture.pixels.data(), picture.width, picture.height, picture.width * 4 },
                                            &qrOnly, autoDecodeCharset);
}

TEST(CharsetDetection, BytesDecideBeforeTheDetector)
{
    struct Case {
        std::string label;
        Bytes bytes;
        std::string charset;
        std::string reportedName;
    };
    std::vector<Case> const cases {
        { "valid UTF-8 with multi-byte sequences", { 0xE4, 0xBD, 0xA0, 0xE5, 0xA5, 0xBD }, "UTF-8", "" },
        { "a run of three half-width katakana", { 'a', 0xB1, 0xB2, 0xB3 }, "SHIFT_JIS", "" },
        { "exactly two katakana", { 'x', 0xB1, 0xB2, 'y' }, "SHIFT_JIS", "" },
        { "Latin-1 that Shift_JIS could also read", encoded("naïve façade", "ISO-8859-1"), "ISO-8859-1", "" },
        { "GB2312 goes to the detector", encoded(kChinese, "GB2312"), "GB18030", "GB2312" },
        { "Big5 goes to the detector", encoded(kTraditional, "BIG5"), "BIG5", "BIG5" },
        // A cut sequence rules UTF-8 out; the pair left reads as Shift_JIS, a tenth of the
        // bytes being Latin-1 symbols.
        { "UTF-8 cut inside a character", { 'a', 0xE4, 0xBD }, "SHIFT_JIS", "" },
        // Which GB18030 then cannot decode (QRSymbolsAnswerTheirTextAndCharset).
        { "a cut GB2312 text", cutChinese(), "GB18030", "GB2312" },
    };
    for (auto const& c : cases) {
        auto const guess = media::barcode::uchardetGuessEncoding(c.bytes, true);
        EXPECT_EQ(guess.charset, c.charset) << c.label;
        EXPECT_EQ(guess.reportedName, c.reportedName) << c.label;
        // Without detection no name is ever reported.
        EXPECT_EQ(media::barcode::uchardetGuessEncoding(c.bytes, false).reportedName, "") << c.label;
    }
}

// Strict means well-formed too: iconv's UTF-8 would pass a sequence beyond U+10FFFF through.
TEST(CharsetDetection, AConversionThatWouldGiveIllFormedTextFails)
{
    Bytes const beyondUnicode { 0xF7, 0x80, 0x86, 0x90 };
    EXPECT_FALSE(media::barcode::convertToUTF8(beyondUnicode, "UTF-8"));
    EXPECT_EQ(media::barcode::convertToUTF8(Bytes { 0xC3, 0xA9 }, "UTF-8"), "\u00e9");
    EXPECT_EQ(media::barcode::convertToUTF8(beyondUnicode, "ISO-8859-1"), "\u00f7\u0080\u0086\u0090");
}

TEST(CharsetDetection, QRSymbolsAnswerTheirTextAndCharset)
{
    std::string const marked = std::string("abc") + std::string(TGBarcode::kCharsetMarker) + "GB2312";
    struct Case {
        std::string label;
        std::vector<QRSegment> segments;
        bool autoDecodeCharset;
        std::string text;
        std::string charset;
    };
    std::vector<Case> const cases {
        { "UTF-8 bytes", { { { 0xE4, 0xBD, 0xA0, 0xE5, 0xA5, 0xBD }, {} } }, true, "你好", "UTF-8" },
        { "GB2312", { { encoded(kChinese, "GB2312"), {} } }, true, kChinese, "GB2312" },
        { "Big5", { { encoded(kTraditional, "BIG5"), {} } }, true, kTraditional, "BIG5" },
        { "Shift_JIS katakana", { { { 'a', 0xB1, 0xB2, 0xB3 }, {} } }, true, "aｱｲｳ", "UTF-8" },
        { "exactly two katakana", { { { 'x', 0xB1, 0xB2, 'y' }, {} } }, true, "xｱｲy", "UTF-8" },
        { "ISO-8859-1", { { encoded("naïve façade", "ISO-8859-1"), {} } }, true, "naïve façade", "UTF-8" },
        { "a segment under an ECI", { { encoded(kChinese, "GB18030"), 29 } }, true, kChinese, "UTF-8" },
        { "detection off", { { encoded(kChinese, "GB2312"), {} } }, false, latin1(encoded(kChinese, "GB2312")), "UTF-8" },
        // Its own text cannot name a charset.
        { "text holding the marker", { { testbarcodes::bytesOf(marked), {} } }, true, marked, "UTF-8" },
        // GB18030 cannot decode a lead byte without its trail: the segment is read as the
        // standard guess reads it instead of dropped.
        { "a cut GB2312 text", { { cutChinese(), {} } }, true, latin1(cutChinese()), "UTF-8" },
        { "several named segments give the first name",
          { { encoded(kChinese, "GB2312"), {} }, { encoded(kTraditional, "BIG5"), {} } }, true, kChinese + kTraditional,
          "GB2312" },
    };
    for (auto const& c : cases) {
        auto const result = decodeSymbol(c.segments, c.autoDecodeCharset);
        ASSERT_TRUE(result) << c.label;
        EXPECT_EQ(result->text(), c.text) << c.label;
        EXPECT_EQ(result->charset(), c.charset) << c.label;
        EXPECT_EQ(result->scanBarcodeFormat(), 0) << c.label;
    }
}

// A charset iconv lacks goes through ICU (HZ's GB2312 between its shifts); one neither knows
// fails.
TEST(TextConversion, ACharsetIconvLacksGoesThroughICU)
{
    std::string const hz = "ab~{VPND~}c";
    auto const text = media::barcode::convertToUTF8({ reinterpret_cast<std::uint8_t const*>(hz.data()), hz.size() }, "HZ-GB-2312");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "ab\u4e2d\u6587c");
    EXPECT_FALSE(media::barcode::convertToUTF8({}, "no-such-charset"));
}

}
