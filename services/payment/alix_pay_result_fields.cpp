/*
 * Pulls the "response", "sign" and "sign_type" texts out of a payment result's text. A single-pass
 * reader (FlatObjectReader) handles a flat object whose values are all texts and fills a
 * FoundFields as it goes. At anything it does not read exactly, the whole text goes again through
 * foundation::parseJson, and that result replaces whatever the first pass found. Either way all
 * three fields must come out as texts, or the answer is none.
 */
#include "services/payment/alix_pay_result_fields.h"

#include "platform/foundation/hex_digit.h"
#include "platform/foundation/json.h"
#include "platform/foundation/utf8.h"
#include "platform/foundation/value.h"

#include <cstdint>

namespace {

// The three fields as one pass finds them; a repeated key keeps its last value, as the full
// reader's dictionary does.
struct FoundFields {
    std::optional<std::string> response;
    std::optional<std::string> sign;
    std::optional<std::string> signType;

    // Maps a key to the field it fills. Other keys get null, so their values are still read for
    // syntax but then dropped.
    std::optional<std::string>* slot(std::string_view key)
    {
        if (key == "response")
            return &response;
        if (key == "sign")
            return &sign;
        if (key == "sign_type")
            return &signType;
        return nullptr;
    }
};

// One pass over a flat object of texts. It gives up (false) at anything it does not read
// exactly as the full reader does: another kind of value, a surrogate escape (the full reader
// mends lone ones), ill-formed UTF-8 (mended there too), a byte-order mark, any syntax error.
class FlatObjectReader {
public:
    explicit FlatObjectReader(std::string_view text)
        : m_text(text)
    {
    }

    // Answers true only when the whole text is one object of texts followed by nothing but
    // whitespace. On false, found may hold a partial result, which the caller discards.
    bool read(FoundFields& found)
    {
        // Checking the whole text up front lets readText copy raw runs as they stand, with no
        // per-byte UTF-8 check.
        if (!foundation::isValidUtf8(m_text))
            return false;
        skipSpace();
        if (!take('{'))
            return false;
        skipSpace();
        // "{}" is accepted but fills nothing, so the caller then answers none.
        if (take('}'))
            return atEnd();
        std::string key;
        while (true) {
            if (!readText(key))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            auto* slot = found.slot(key);
            std::string ignored;
            // emplace resets the field to an empty text, so a repeated key overwrites the earlier
            // value.
            auto& value = slot ? slot->emplace() : ignored;
            if (!readText(value))
                return false;
            skipSpace();
            if (take('}'))
                return atEnd();
            if (!take(','))
                return false;
            skipSpace();
        }
    }

private:
    bool atEnd()
    {
        skipSpace();
        // Any text after the closing brace, such as a second object, makes the pass fail.
        return m_at == m_text.size();
    }

    void skipSpace()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }

    bool take(char c)
    {
        if (m_at >= m_text.size() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    // A JSON text from its opening quote; runs without escapes are copied whole.
    bool readText(std::string& out)
    {
        out.clear();
        if (!take('"'))
            return false;
        while (true) {
            auto const runStart = m_at;
            while (m_at < m_text.size() && m_text[m_at] != '"' && m_text[m_at] != '\\'
                && static_cast<unsigned char>(m_text[m_at]) >= 0x20)
                ++m_at;
            out.append(m_text, runStart, m_at - runStart);
            if (m_at >= m_text.size())
                return false;
            char const c = m_text[m_at++];
            if (c == '"')
                return true;
            // A raw control byte below 0x20 ends a run and lands here; since only a backslash may
            // follow, the pass fails.
            if (c != '\\' || !readEscape(out))
                return false;
        }
    }

    bool readEscape(std::string& out)
    {
        if (m_at >= m_text.size())
            return false;
        switch (m_text[m_at++]) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': {
            if (m_at + 4 > m_text.size())
                return false;
            char32_t unit = 0;
            for (char digit : m_text.substr(m_at, 4)) {
                int const value = foundation::hexDigitValue(digit);
                if (value < 0)
                    return false;
                unit = unit * 16 + static_cast<char32_t>(value);
            }
            if (unit >= 0xD800 && unit <= 0xDFFF)
                return false;
            m_at += 4;
            foundation::appendUtf8(out, unit);
            return true;
        }
        default: return false;
        }
    }

    std::string_view m_text;
    std::size_t m_at { 0 };
};

// A field that is absent or not a text, such as a number, yields none.
std::optional<std::string> fieldText(foundation::Value const& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.asString();
}

FoundFields readWithJsonReader(std::string_view text)
{
    auto parsed = foundation::parseJson(text);
    // Unparsable text, or a top level that is not an object, gives no fields at all.
    if (!parsed || !parsed->isDictionary())
        return {};
    return { fieldText((*parsed)["response"]), fieldText((*parsed)["sign"]), fieldText((*parsed)["sign_type"]) };
}

}

std::optional<AlixPayResultFields> alixPayResultFields(std::string_view text)
{
    FoundFields found;
    // On failure the fallback assigns a fresh FoundFields, so nothing from the partial pass
    // survives.
    if (!FlatObjectReader(text).read(found))
        found = readWithJsonReader(text);
    // All three fields are required; an empty text still counts as present.
    if (!found.response || !found.sign || !found.signType)
        return std::nullopt;
    return AlixPayResultFields { std::move(*found.response), std::move(*found.sign), std::move(*found.signType) };
}
