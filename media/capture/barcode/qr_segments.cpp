/*
 * Parses a QR symbol's data codewords as a bit stream of mode-prefixed segments. It rebuilds both
 * the raw bytes and their UTF-8 text in a shared Parse. parseWithGroup walks the segments with one
 * character-count width group and dispatches each segment to a reader. ECI designators set the
 * charset for the byte segments after them. decodeQRText tries the three groups and keeps the
 * first whose rebuilt bytes equal the library's bytes.
 */
#include "media/capture/barcode/qr_segments.h"

#include "media/capture/barcode/charset_detection.h"
#include "media/capture/barcode/text_conversion.h"

#include <array>
#include <vector>

namespace media::barcode {

namespace {

// Reads bits most significant first across byte boundaries.
class BitReader {
public:
    explicit BitReader(std::span<std::uint8_t const> bytes) : m_bytes(bytes) { }

    std::size_t available() const { return m_bytes.size() * 8 - m_position; }
    // None past the end.
    std::optional<std::uint32_t> read(int count)
    {
        if (count < 0 || static_cast<std::size_t>(count) > available())
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++m_position)
            value = value << 1 | ((m_bytes[m_position / 8] >> (7 - m_position % 8)) & 1);
        return value;
    }

private:
    std::span<std::uint8_t const> m_bytes;
    std::size_t m_position { 0 };
};

// The four-bit mode indicators that start each segment.
enum Mode : std::uint32_t {
    Terminator = 0x0,
    Numeric = 0x1,
    Alphanumeric = 0x2,
    StructuredAppend = 0x3,
    Byte = 0x4,
    FNC1First = 0x5,
    ECI = 0x7,
    Kanji = 0x8,
    FNC1Second = 0x9,
    Hanzi = 0xD,
};

// Character-count bits by mode, for versions 1-9, 10-26 and 27-40.
int countBits(Mode mode, int group)
{
    // group is 0, 1 or 2. Kanji and Hanzi share the default widths.
    static constexpr std::array<int, 3> numeric { 10, 12, 14 }, alphanumeric { 9, 11, 13 }, byte { 8, 16, 16 },
        kanji { 8, 10, 12 };
    switch (mode) {
    case Numeric: return numeric[group];
    case Alphanumeric: return alphanumeric[group];
    case Byte: return byte[group];
    default: return kanji[group];
    }
}

// ECI assignment numbers to converter names.
std::optional<std::string> eciCharset(std::uint32_t value)
{
    switch (value) {
    case 0: case 2: return "CP437";
    case 1: case 3: return kLatin1Charset;
    case 20: return "SHIFT_JIS";
    case 21: return "CP1250";
    case 22: return "CP1251";
    case 23: return "CP1252";
    case 24: return "CP1256";
    case 25: return "UTF-16BE";
    case 26: return "UTF-8";
    case 27: case 170: return "US-ASCII";
    case 28: return "BIG5";
    case 29: return "GB18030";
    case 30: return "EUC-KR";
    default:
        // For example, 4 maps to ISO-8859-2 and 18 to ISO-8859-16. Value 14 and every unlisted
        // value give none.
        if (value >= 4 && value <= 18 && value != 14)
            return "ISO-8859-" + std::to_string(value - 2);
        return std::nullopt;
    }
}

// bytes is what decodeQRText compares with the library's bytes; result holds the text built so
// far.
struct Parse {
    std::vector<std::uint8_t> bytes;
    QRText result;
};

void appendConverted(Parse& parse, std::span<std::uint8_t const> bytes, std::string const& charset)
{
    // A failed conversion falls back to Latin-1. If that also fails, the segment adds no text, but
    // its bytes are already recorded.
    if (auto text = convertToUTF8(bytes, charset))
        parse.result.text += *text;
    else
        parse.result.text += convertToUTF8(bytes, kLatin1Charset).value_or("");
}

// A byte segment without ECI: the detection's charset, else the standard guess, else
// ISO-8859-1, which decodes every byte; the name is kept only for a charset that decoded them.
void appendDetected(Parse& parse, std::span<std::uint8_t const> bytes, bool autoDecodeCharset)
{
    if (autoDecodeCharset) {
        CharsetGuess const guess = uchardetGuessEncoding(bytes, true);
        if (auto text = convertToUTF8(bytes, guess.charset)) {
            parse.result.text += *text;
            // Only the first segment that reports a name sets the charset.
            if (!guess.reportedName.empty() && parse.result.charset.empty())
                parse.result.charset = guess.reportedName;
            return;
        }
    }
    // When detection is off or its charset does not decode the bytes, guessEncoding picks the
    // charset and Latin-1 is the fallback.
    appendConverted(parse, bytes, guessEncoding(bytes));
}

bool readECI(BitReader& bits, std::optional<std::string>& charset)
{
    auto const first = bits.read(8);
    if (!first)
        return false;
    std::optional<std::uint32_t> value;
    // A designator is one, two or three bytes. 0xxxxxxx gives 7 bits, 10xxxxxx plus one byte gives
    // 14, and 110xxxxx plus two bytes gives 21. For example, 0x1A gives 26, which is UTF-8. A
    // first byte of 111xxxxx leaves the value empty.
    if ((*first & 0x80) == 0)
        value = *first;
    else if ((*first & 0xC0) == 0x80) {
        if (auto rest = bits.read(8))
            value = (*first & 0x3F) << 8 | *rest;
    } else if ((*first & 0xE0) == 0xC0) {
        if (auto rest = bits.read(16))
            value = (*first & 0x1F) << 16 | *rest;
    }
    if (!value)
        return false;
    charset = eciCharset(*value);
    // An unknown assignment number fails the whole parse.
    return charset.has_value();
}

bool readNumeric(BitReader& bits, std::uint32_t count, Parse& parse)
{
    std::string digits;
    while (count > 0) {
        int const take = count >= 3 ? 3 : static_cast<int>(count);
        // Three digits take 10 bits, two take 7 and one takes 4. A value 7 read for three digits
        // pads to "007", and 1000 (four digits) is rejected.
        auto const value = bits.read(take == 3 ? 10 : take == 2 ? 7 : 4);
        if (!value)
            return false;
        std::string group = std::to_string(*value);
        if (group.size() > static_cast<std::size_t>(take))
            return false;
        digits += std::string(static_cast<std::size_t>(take) - group.size(), '0') + group;
        count -= static_cast<std::uint32_t>(take);
    }
    // Digits are their own bytes, so they go to both streams unchanged.
    parse.bytes.insert(parse.bytes.end(), digits.begin(), digits.end());
    parse.result.text += digits;
    return true;
}

bool readAlphanumeric(BitReader& bits, std::uint32_t count, Parse& parse)
{
    static constexpr char table[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    std::string text;
    while (count > 0) {
        bool const pair = count >= 2;
        auto const value = bits.read(pair ? 11 : 6);
        if (!value)
            return false;
        // A pair is 45 * first + second, so "AC" is 10 * 45 + 12 = 462. Values from 2025 up give a
        // first index of 45 or more and are rejected.
        std::uint32_t const first = pair ? *value / 45 : *value;
        if (first >= 45 || (pair && *value % 45 >= 45))
            return false;
        text += table[first];
        if (pair)
            text += table[*value % 45];
        count -= pair ? 2 : 1;
    }
    parse.bytes.insert(parse.bytes.end(), text.begin(), text.end());
    parse.result.text += text;
    return true;
}

// Kanji and Hanzi: 13 bits each, rebuilt as Shift_JIS or GB2312 pairs.
bool readDoubleByte(BitReader& bits, std::uint32_t count, Mode mode, Parse& parse)
{
    std::vector<std::uint8_t> pairs;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto const value = bits.read(13);
        if (!value)
            return false;
        std::uint32_t assembled = 0;
        if (mode == Kanji) {
            // Kanji example: value 0 gives 0x0000 plus 0x8140, which is the Shift_JIS pair 81 40.
            assembled = (*value / 0xC0) << 8 | (*value % 0xC0);
            assembled += assembled < 0x1F00 ? 0x8140 : 0xC140;
        } else {
            assembled = (*value / 0x60) << 8 | (*value % 0x60);
            // Hanzi example: value 0 gives 0xA1A1. GB18030 decodes these GB2312 pairs.
            assembled += assembled < 0x0A00 ? 0xA1A1 : 0xA6A1;
        }
        pairs.push_back(static_cast<std::uint8_t>(assembled >> 8));
        pairs.push_back(static_cast<std::uint8_t>(assembled));
    }
    parse.bytes.insert(parse.bytes.end(), pairs.begin(), pairs.end());
    appendConverted(parse, pairs, mode == Kanji ? "SHIFT_JIS" : "GB18030");
    return true;
}

std::optional<Parse> parseWithGroup(std::span<std::uint8_t const> codewords, int group, bool autoDecodeCharset)
{
    BitReader bits(codewords);
    Parse parse;
    std::optional<std::string> eci;
    // Fewer than four bits left ends the stream as a terminator would, so the mode read below
    // cannot fail.
    while (bits.available() >= 4) {
        auto const mode = static_cast<Mode>(*bits.read(4));
        if (mode == Terminator)
            break;
        if (mode == ECI) {
            if (!readECI(bits, eci))
                return std::nullopt;
            continue;
        }
        // The 16 bits of a structured-append header are skipped, and nothing is appended.
        if (mode == StructuredAppend) {
            if (!bits.read(16))
                return std::nullopt;
            continue;
        }
        // The FNC1 modes and every unassigned indicator reject the stream, which keeps the
        // library's text.
        if (mode != Numeric && mode != Alphanumeric && mode != Byte && mode != Kanji && mode != Hanzi)
            return std::nullopt;
        // Hanzi carries a four-bit subset indicator; only 1 is accepted.
        if (mode == Hanzi && bits.read(4) != 1u)
            return std::nullopt;
        auto const count = bits.read(countBits(mode, group));
        if (!count)
            return std::nullopt;
        bool read = false;
        switch (mode) {
        case Numeric: read = readNumeric(bits, *count, parse); break;
        case Alphanumeric: read = readAlphanumeric(bits, *count, parse); break;
        case Byte: {
            // The length is checked first, so each eight-bit read in the loop below succeeds.
            if (bits.available() < *count * 8u)
                return std::nullopt;
            std::vector<std::uint8_t> segment(*count);
            for (auto& b : segment)
                b = static_cast<std::uint8_t>(*bits.read(8));
            parse.bytes.insert(parse.bytes.end(), segment.begin(), segment.end());
            // An ECI stays in effect for every later byte segment; the other modes ignore it.
            if (eci)
                appendConverted(parse, segment, *eci);
            else
                appendDetected(parse, segment, autoDecodeCharset);
            read = true;
            break;
        }
        default: read = readDoubleByte(bits, *count, mode, parse); break;
        }
        if (!read)
            return std::nullopt;
    }
    return parse;
}

}

std::optional<QRText> decodeQRText(std::span<std::uint8_t const> codewords, std::span<std::uint8_t const> libraryBytes,
                                   bool autoDecodeCharset)
{
    // Groups 0, 1 and 2 cover versions 1-9, 10-26 and 27-40. A wrong width usually misreads a
    // count, so the rebuilt bytes differ and the next group is tried.
    for (int group = 0; group < 3; ++group) {
        auto parse = parseWithGroup(codewords, group, autoDecodeCharset);
        // The four-iterator std::equal also requires equal lengths.
        if (parse && std::equal(parse->bytes.begin(), parse->bytes.end(), libraryBytes.begin(), libraryBytes.end()))
            return std::move(parse->result);
    }
    return std::nullopt;
}

}
