/*
 * Escapes text for script. singleQuotedText handles backslash, both quotes, newline, return and
 * other control bytes itself, and hands every other byte to escapeSeparators. scriptSafeJSON
 * serialises the value and passes each JSON byte through escapeSeparators only.
 */
#include "ui/window/script_text_escape.h"

#include "platform/foundation/json.h"

#include <cstdio>

namespace ui {

namespace {

constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

void escapeSeparators(std::string& out, std::string_view text, std::size_t& i)
{
    if (text.substr(i, 3) == kLineSeparator) {
        out += "\\u2028";
        // Adding two here, plus the caller's ++i, steps past all three bytes of the matched
        // sequence. A shorter tail never matches and is copied byte by byte.
        i += 2;
    } else if (text.substr(i, 3) == kParagraphSeparator) {
        out += "\\u2029";
        i += 2;
    } else {
        out += text[i];
    }
}

}

std::string singleQuotedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\'': out += "\\'"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                char code[7];
                std::snprintf(code, sizeof code, "\\u%04x", c);
                out += code;
            } else {
                escapeSeparators(out, text, i);
            }
        }
    }
    return out;
}

std::string scriptSafeJSON(foundation::Value const& value)
{
    std::string const json = foundation::writeJson(value);
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i)
        escapeSeparators(out, json, i);
    return out;
}

}
