/*
 * Encodes bytes as standard-alphabet Base64 with "=" padding and decodes that text back. Encoding
 * packs each group of three bytes into 24 bits and emits four alphabet characters, writing "="
 * where the input runs out. Decoding drops white space and requires a multiple of four characters.
 * It maps each character through sextet and unpacks every four into three bytes; one or two
 * trailing "=" yield the last two bytes or the last byte.
 */
#include "bridge/file/base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a Base64 character to its 6-bit value 0..63 in alphabet order, or -1 for any other
// character, "=" included.
int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}

std::string TGBase64Encode(std::span<std::uint8_t const> bytes)
{
    std::string text;
    // Four characters per started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = std::uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= std::uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= bytes[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        // Example: for the two bytes 0x4D 0x61 the group is 0x4D6100, so the third character still
        // comes from the alphabet and the fourth is "=".
        text += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> TGBase64Decode(std::string_view text)
{
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (!isSpace(c))
            digits += c;
    }
    // Empty input, or input that is only white space, passes this check and decodes to no bytes.
    if (digits.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // At most two trailing "=" count as padding; a third stays among the significant characters
    // and makes sextet fail.
    while (padding < 2 && padding < digits.size() && digits[digits.size() - 1 - padding] == '=')
        ++padding;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(digits.size() / 4 * 3);
    std::uint32_t group = 0;
    std::size_t const significant = digits.size() - padding;
    for (std::size_t i = 0; i < significant; ++i) {
        int value = sextet(digits[i]);
        if (value < 0)
            return std::nullopt;
        group = (group << 6) | std::uint32_t(value);
        if (i % 4 == 3) {
            bytes.push_back(std::uint8_t(group >> 16));
            bytes.push_back(std::uint8_t(group >> 8));
            bytes.push_back(std::uint8_t(group));
            group = 0;
        }
    }
    // The last group is incomplete here. Two "=" leave 2 sextets (12 bits), whose top 8 form one
    // byte (shift 4). One "=" leaves 3 sextets (18 bits), which form two bytes (shifts 10 and 2).
    if (padding == 2) {
        bytes.push_back(std::uint8_t(group >> 4));
    } else if (padding == 1) {
        bytes.push_back(std::uint8_t(group >> 10));
        bytes.push_back(std::uint8_t(group >> 2));
    }
    return bytes;
}
