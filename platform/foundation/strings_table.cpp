/*
 * Parses a strings table from bytes in one of three forms. A binary-list header, or decoded text
 * starting with '<', goes to the property-list reader, which keeps only string values. Any other
 * text is decoded by its byte-order mark, checked for UTF-8 line by line, and parsed by TextParser
 * as `key = value;` entries with comments and escapes. Utf16Decoder serves both UTF-16 files and
 * \U escapes.
 */
#include "platform/foundation/strings_table.h"

#include "platform/foundation/file_error.h"
#include "platform/foundation/hex_digit.h"
#include "platform/foundation/plist.h"
#include "platform/foundation/utf8.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace foundation {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Joins UTF-16 code units into UTF-8, pairing surrogates; a lone one becomes U+FFFD.
// flush() ends a run of units.
class Utf16Decoder {
public:
    explicit Utf16Decoder(std::string& out) : m_out(out) { }

    void unit(char32_t unit)
    {
        if (m_high && isLowSurrogate(unit)) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(m_out, 0x10000 + ((*m_high - 0xD800) << 10) + (unit - 0xDC00));
            m_high.reset();
            return;
        }
        // Any other unit ends a pending high half, which becomes U+FFFD; a low half with no high
        // half before it goes to appendUtf8 as it stands.
        flush();
        if (isHighSurrogate(unit))
            m_high = unit;
        else
            appendUtf8(m_out, unit);
    }
    void flush()
    {
        if (m_high)
            appendUtf8(m_out, replacementCharacter);
        m_high.reset();
    }

private:
    std::string& m_out;
    std::optional<char32_t> m_high;
};

std::string decodeUtf16(std::span<std::uint8_t const> bytes, bool bigEndian)
{
    std::string out;
    Utf16Decoder decoder(out);
    // An odd final byte is dropped; each pair is read in the byte order that the mark gave.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        decoder.unit(bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]));
    decoder.flush();
    return out;
}

std::string decodeText(std::span<std::uint8_t const> bytes)
{
    auto startsWith = [&](std::initializer_list<std::uint8_t> mark) {
        return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
    };
    // The mark FF FE means little-endian UTF-16 and FE FF big-endian; the UTF-8 mark EF BB BF is
    // only stripped. Without a mark the bytes are taken as they are.
    if (startsWith({ 0xFF, 0xFE }))
        return decodeUtf16(bytes.subspan(2), false);
    if (startsWith({ 0xFE, 0xFF }))
        return decodeUtf16(bytes.subspan(2), true);
    if (startsWith({ 0xEF, 0xBB, 0xBF }))
        bytes = bytes.subspan(3);
    return { reinterpret_cast<char const*>(bytes.data()), bytes.size() };
}

bool isUnquotedCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::string_view("_$+/:.-").find(c) != std::string_view::npos;
}

class TextParser {
public:
    explicit TextParser(std::string_view text) : m_text(text) { }

    ErrorOr<StringsTable> parse()
    {
        StringsTable table;
        // Whitespace and comments are skipped before each entry and after its ';', so the loop
        // ends only at the end of the text.
        for (skipSpace(); m_at < m_text.size(); skipSpace()) {
            auto key = string();
            if (!key)
                return malformed();
            skipSpace();
            // `"key";` alone maps the key to itself.
            std::optional<std::string> value = key;
            // An '=' with nothing valid after it fails: for `"a" = ;`, string() finds no string at
            // ';'.
            if (take('=')) {
                skipSpace();
                value = string();
                skipSpace();
            }
            if (!value || !take(';'))
                return malformed();
            // A key seen again keeps its last value.
            table.insert_or_assign(std::move(*key), std::move(*value));
        }
        if (m_unterminatedComment)
            return malformed();
        return table;
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    char peek(std::size_t ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }
    bool take(char c)
    {
        if (atEnd() || peek() != c)
            return false;
        ++m_at;
        return true;
    }

    void skipSpace()
    {
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++m_at;
            } else if (c == '/' && peek(1) == '/') {
                // A // comment stops before its newline, which the next pass of the loop skips as
                // space.
                auto end = m_text.find('\n', m_at);
                m_at = end == std::string_view::npos ? m_text.size() : end;
            } else if (c == '/' && peek(1) == '*') {
                auto end = m_text.find("*/", m_at + 2);
                if (end == std::string_view::npos) {
                    m_unterminatedComment = true;
                    m_at = m_text.size();
                } else {
                    m_at = end + 2;
                }
            } else {
                return;
            }
        }
    }

    std::optional<std::string> string()
    {
        if (take('"'))
            return quoted();
        // Unquoted strings take only letters, digits and _$+/:.-, so `a.b = x;` reads the key a.b,
        // while '=' at the start gives no string.
        auto start = m_at;
        while (!atEnd() && isUnquotedCharacter(peek()))
            ++m_at;
        if (m_at == start)
            return std::nullopt;
        return std::string(m_text.substr(start, m_at - start));
    }

    std::optional<std::string> quoted()
    {
        std::string out;
        Utf16Decoder units(out);
        while (!atEnd()) {
            char c = m_text[m_at++];
            if (c == '"') {
                units.flush();
                return out;
            }
            // A literal byte ends any pending high surrogate before it is copied.
            if (c != '\\') {
                units.flush();
                out += c;
                continue;
            }
            // A backslash at the very end leaves the string unterminated.
            if (atEnd())
                break;
            char escaped = m_text[m_at++];
            if (escaped == 'U' || escaped == 'u') {
                char32_t unit = 0;
                // Up to four hex digits are read, fewer if a non-digit follows: \U41 gives the
                // unit 0x41.
                for (int digits = 0; digits < 4 && hexDigitValue(peek()) >= 0; ++digits)
                    unit = unit * 16 + char32_t(hexDigitValue(m_text[m_at++]));
                units.unit(unit);
                continue;
            }
            units.flush();
            if (escaped >= '0' && escaped <= '7') {
                char32_t code = char32_t(escaped - '0');
                // Octal takes up to three digits: \101 gives 65, 'A'. \8 is not octal and goes to
                // unescaped, which returns '8'.
                for (int digits = 1; digits < 3 && peek() >= '0' && peek() <= '7'; ++digits)
                    code = code * 8 + char32_t(m_text[m_at++] - '0');
                appendUtf8(out, code);
                continue;
            }
            out += unescaped(escaped);
        }
        return std::nullopt;
    }

    // An escape not listed here, such as a backslash before a quote or another backslash, stands
    // for the character itself.
    static char unescaped(char escaped)
    {
        switch (escaped) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'a': return '\a';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'v': return '\v';
        default: return escaped;
        }
    }

    Error malformed() const
    {
        auto line = 1 + std::count(m_text.begin(), m_text.begin() + std::min(m_at, m_text.size()), '\n');
        return { NSCocoaErrorDomain, NSPropertyListReadCorruptError,
                 "The strings table couldn\u2019t be read: unexpected text at line " + std::to_string(line) + "." };
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    bool m_unterminatedComment = false;
};

// The platform cannot decode a text file that is not UTF-8 (its texts would reach the screen
// ill-formed). A line end is never inside a character, so lines are checked one by one.
std::optional<std::size_t> firstLineNotUtf8(std::string_view text)
{
    std::size_t line = 1;
    while (true) {
        auto end = text.find('\n');
        // substr with npos takes the rest, so a last line with no newline is checked too.
        if (!isValidUtf8(text.substr(0, end)))
            return line;
        if (end == std::string_view::npos)
            return std::nullopt;
        text.remove_prefix(end + 1);
        ++line;
    }
}

ErrorOr<StringsTable> tableFromPlist(std::span<std::uint8_t const> bytes)
{
    auto root = valueFromPlist(bytes);
    if (!root)
        return std::move(root).error();
    if (!root->isDictionary())
        return Error { NSCocoaErrorDomain, NSPropertyListReadCorruptError,
                       "The strings table couldn\u2019t be read: its property list is not a dictionary." };
    StringsTable table;
    for (auto const& [key, value] : root->asDictionary()) {
        // Values that are not strings are dropped rather than failing the table.
        if (value.isString())
            table.insert_or_assign(key, value.asString());
    }
    return table;
}

}

ErrorOr<StringsTable> parseStringsTable(std::span<std::uint8_t const> bytes)
{
    constexpr std::string_view binaryMagic = "bplist00";
    // Only the "bplist00" header sends the raw bytes straight to the property-list reader; an XML
    // list in UTF-16 is decoded first and then recognised by its '<'.
    if (bytes.size() >= binaryMagic.size()
        && std::equal(binaryMagic.begin(), binaryMagic.end(), reinterpret_cast<char const*>(bytes.data())))
        return tableFromPlist(bytes);
    auto text = decodeText(bytes);
    auto first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && text[first] == '<')
        return tableFromPlist(std::span(reinterpret_cast<std::uint8_t const*>(text.data()), text.size()));
    if (auto line = firstLineNotUtf8(text))
        return Error { NSCocoaErrorDomain, NSPropertyListReadCorruptError,
                       "The strings table couldn\u2019t be read: it is not UTF-8 at line " + std::to_string(*line) + "." };
    return TextParser(text).parse();
}

}
