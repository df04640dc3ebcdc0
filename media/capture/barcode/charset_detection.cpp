/*
 * Guesses a QR byte segment's charset in two stages. factsOf scans the bytes into ByteFacts, and
 * decidedByBytes settles the clear cases. The rest fall either to a fixed order of plausible
 * encodings or to uchardet, whose reported name is matched against a rule table. The library's
 * functions are resolved lazily through the late-bound table.
 */
#include "media/capture/barcode/charset_detection.h"

#include "platform/foundation/late_bound_library.h"
#include "platform/foundation/ns_string_encoding.h"

#include <uchardet/uchardet.h>

#include <cstdio>
#include <memory>
#include <optional>

// Bound at the first guess, so a scan that never guesses a charset never maps the library.
#define VX_UCHARDET_FUNCTIONS(X) \
    X(uchardet_data_end) \
    X(uchardet_delete) \
    X(uchardet_get_charset) \
    X(uchardet_handle_data) \
    X(uchardet_new)

namespace uchardetlib {
VX_LATE_BOUND_DECLARE(VX_UCHARDET_FUNCTIONS)
VX_LATE_BOUND_DEFINE(VX_UCHARDET_FUNCTIONS, "uchardet", "libuchardet.so.0")
}

namespace media::barcode {

namespace {

// What scanning the bytes learned. The can-be flags start true, and only a byte that breaks an
// encoding's rules clears them.
struct ByteFacts {
    bool canBeUTF8 { true };
    bool hasMultiByteUTF8 { false };
    bool canBeShiftJIS { true };
    bool canBeISO88591 { true };
    int katakanaBytes { 0 };
    int longestKatakanaRun { 0 };
    int longestDoubleByteRun { 0 };
    int isoHighOther { 0 };
};

void readUTF8(std::span<std::uint8_t const> bytes, ByteFacts& facts)
{
    // A byte that is not 10xxxxxx where a continuation is due, or a lead byte that fits no
    // pattern, rules UTF-8 out at once, and so does a sequence cut off at the end. For C3 A9, the
    // first byte expects one continuation, A9 supplies it, and hasMultiByteUTF8 ends up true.
    int continuationsDue = 0;
    for (std::uint8_t const b : bytes) {
        if (continuationsDue > 0) {
            if ((b & 0xC0) != 0x80) {
                facts.canBeUTF8 = false;
                return;
            }
            --continuationsDue;
            continue;
        }
        if (b < 0x80)
            continue;
        if ((b & 0xE0) == 0xC0)
            continuationsDue = 1;
        else if ((b & 0xF0) == 0xE0)
            continuationsDue = 2;
        else if ((b & 0xF8) == 0xF0)
            continuationsDue = 3;
        else {
            facts.canBeUTF8 = false;
            return;
        }
        facts.hasMultiByteUTF8 = true;
    }
    facts.canBeUTF8 = continuationsDue == 0;
}

void readShiftJIS(std::span<std::uint8_t const> bytes, ByteFacts& facts)
{
    int katakanaRun = 0;
    int doubleByteRun = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::uint8_t const b = bytes[i];
        if (b < 0x80) {
            katakanaRun = doubleByteRun = 0;
        } else if (b >= 0xA1 && b <= 0xDF) {
            ++facts.katakanaBytes;
            doubleByteRun = 0;
            facts.longestKatakanaRun = std::max(facts.longestKatakanaRun, ++katakanaRun);
        } else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) {
            // A lead byte with no following byte, or with a trail outside 0x40-0xFC or equal to
            // 0x7F, rules Shift_JIS out. A valid pair is consumed together and breaks any katakana
            // run.
            if (i + 1 >= bytes.size() || bytes[i + 1] < 0x40 || bytes[i + 1] > 0xFC || bytes[i + 1] == 0x7F) {
                facts.canBeShiftJIS = false;
                return;
            }
            ++i;
            katakanaRun = 0;
            facts.longestDoubleByteRun = std::max(facts.longestDoubleByteRun, ++doubleByteRun);
        } else {
            // 0x80, 0xA0 and 0xF0 to 0xFF lead nothing.
            facts.canBeShiftJIS = false;
            return;
        }
    }
}

ByteFacts factsOf(std::span<std::uint8_t const> bytes)
{
    ByteFacts facts;
    readUTF8(bytes, facts);
    readShiftJIS(bytes, facts);
    for (std::uint8_t const b : bytes) {
        // 0x80-0x9F are C1 control codes in ISO-8859-1. The counted bytes feed the Latin-1 versus
        // Shift_JIS tie-break.
        if (b >= 0x80 && b <= 0x9F)
            facts.canBeISO88591 = false;
        else if ((b >= 0xA0 && b <= 0xBF) || b == 0xD7 || b == 0xF7)
            ++facts.isoHighOther;
    }
    return facts;
}

bool defaultEncodingIsJapanese()
{
    std::string const name = foundation::kDefaultCStringEncoding;
    return name == kShiftJISCharset || name == "EUC-JP";
}

bool hasByteOrderMark(std::span<std::uint8_t const> bytes)
{
    return bytes.size() >= 4 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

// The first three tests, which both guesses share; none when they leave it open.
std::optional<std::string> decidedByBytes(std::span<std::uint8_t const> bytes, ByteFacts const& facts)
{
    // Order matters here: valid UTF-8 with a multi-byte sequence wins over Shift_JIS, even when
    // the same bytes also form katakana or double-byte runs.
    if (facts.canBeUTF8 && (hasByteOrderMark(bytes) || facts.hasMultiByteUTF8))
        return kUTF8Charset;
    if (facts.canBeShiftJIS
        && (defaultEncodingIsJapanese() || facts.longestKatakanaRun >= 3 || facts.longestDoubleByteRun >= 3))
        return kShiftJISCharset;
    if (facts.canBeShiftJIS && facts.canBeISO88591) {
        bool const twoKatakana = facts.katakanaBytes == 2 && facts.longestKatakanaRun == 2;
        // Ten bytes with one such byte already count as many, because 1 * 10 >= 10, so the guess
        // is Shift_JIS.
        bool const manyHighOther = facts.isoHighOther * 10 >= static_cast<int>(bytes.size());
        return twoKatakana || manyHighOther ? kShiftJISCharset : kLatin1Charset;
    }
    return std::nullopt;
}

struct DetectorRule {
    char const* detectedContains;
    char const* charset;
    char const* reportedName;
};

// Rules are tried in order, and the first whose text occurs in the detector's name wins, so any
// name containing "ISO" maps to Latin-1. An empty reported name records none.
constexpr DetectorRule kDetectorRules[] = {
    { "GB18030", "GB18030", "GB2312" },
    { "HZ-GB-2312", "HZ-GB-2312", "" },
    { "BIG5", "BIG5", "BIG5" },
    { "UTF-8", kUTF8Charset, "UTF-8" },
    { "ISO", kLatin1Charset, "" },
    { "SHIFT_JIS", kShiftJISCharset, "" },
};

std::string detectedName(std::span<std::uint8_t const> bytes)
{
    std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardetlib::uchardet_new(),
                                                             uchardetlib::functions().uchardet_delete);
    // Without a detector the name is empty, which no rule matches, so the guess falls to the
    // default encoding.
    if (!detector)
        return {};
    // A failure to take the data is only printed. The detector is still finished and asked for its
    // best name.
    if (uchardetlib::uchardet_handle_data(detector.get(), reinterpret_cast<char const*>(bytes.data()), bytes.size()) != 0)
        std::fputs("barcode分析编码失败！\n", stdout);
    uchardetlib::uchardet_data_end(detector.get());
    char const* name = uchardetlib::uchardet_get_charset(detector.get());
    return name ? name : "";
}

CharsetGuess byDetector(std::span<std::uint8_t const> bytes, bool autoDecodeCharset)
{
    std::string const name = detectedName(bytes);
    for (auto const& rule : kDetectorRules) {
        if (name.find(rule.detectedContains) != std::string::npos)
            return { rule.charset, autoDecodeCharset ? rule.reportedName : "" };
    }
    return { foundation::kDefaultCStringEncoding, "" };
}

}

std::string guessEncoding(std::span<std::uint8_t const> bytes)
{
    ByteFacts const facts = factsOf(bytes);
    if (auto decided = decidedByBytes(bytes, facts))
        return *decided;
    // Reached only when the bytes did not fit both Shift_JIS and ISO-8859-1, so at most one of
    // this test and the next can hold.
    if (facts.canBeISO88591)
        return kLatin1Charset;
    if (facts.canBeShiftJIS)
        return kShiftJISCharset;
    if (facts.canBeUTF8)
        return kUTF8Charset;
    return foundation::kDefaultCStringEncoding;
}

CharsetGuess uchardetGuessEncoding(std::span<std::uint8_t const> bytes, bool autoDecodeCharset)
{
    // Cases settled by the bytes report no name, even with charset detection on.
    if (auto decided = decidedByBytes(bytes, factsOf(bytes)))
        return { *decided, "" };
    return byDetector(bytes, autoDecodeCharset);
}

}
