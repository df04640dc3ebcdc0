/*
 * Converts between raw bytes and percent escapes. Decoding reads each "%" and the two hex digits
 * after it as one byte. Encoding writes each byte that is not a letter, a digit or in `kept` as
 * "%" and two upper-case hex digits.
 */
#include "platform/foundation/percent_coding.h"

#include "platform/foundation/hex_digit.h"

namespace foundation {

std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both digits must lie before the end: for "%4" at the text's end, i + 2 equals the size,
        // so high is -1 and nothing is returned.
        int const high = i + 2 < text.size() ? hexDigitValue(text[i + 1]) : -1;
        int const low = i + 2 < text.size() ? hexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, the byte '/'; adding two to i moves past both digits.
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

std::string percentEncoded(std::string_view text, std::string_view kept)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char const c : text) {
        auto const byte = static_cast<unsigned char>(c);
        bool const alphanumeric = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        if (alphanumeric || kept.find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded;
}

}
