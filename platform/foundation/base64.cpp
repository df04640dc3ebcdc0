/*
 * Encoding sizes the output exactly and lets EVP_EncodeBlock fill it chunk by chunk; the line
 * variant cuts that flat text afterwards. Decoding checks every character against a 256-entry
 * class table, strips white space, and checks the length and the place of padding itself. It then
 * decodes in chunks and trims the zero bytes the block coder gives for padding.
 */
#include "platform/foundation/base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

namespace foundation {

namespace {

enum class Base64Char : std::uint8_t { other, digit, pad, space };

constexpr std::array<Base64Char, 256> kBase64Chars = [] {
    std::array<Base64Char, 256> chars {};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
            chars[c] = Base64Char::digit;
        else if (c == '=')
            chars[c] = Base64Char::pad;
        else if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            chars[c] = Base64Char::space;
    }
    return chars;
}();

}

std::string base64Encoded(std::span<std::uint8_t const> bytes)
{
    // Four characters for each started group of three bytes: 5 bytes take 8 characters, the last
    // group padded with one "=".
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    if (text.empty())
        return text;
    // EVP_EncodeBlock takes an int length: large inputs go through in chunks of whole quanta.
    constexpr std::size_t kChunk = 3 * (std::size_t(1) << 28);
    std::size_t out = 0;
    for (std::size_t in = 0; in < bytes.size(); in += kChunk) {
        auto const length = std::min(kChunk, bytes.size() - in);
        out += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + out),
            bytes.data() + in, static_cast<int>(length)));
    }
    text.resize(out);
    return text;
}

std::string base64EncodedLines(std::span<std::uint8_t const> bytes, std::size_t lineLength)
{
    auto const flat = base64Encoded(bytes);
    if (lineLength == 0 || flat.size() <= lineLength)
        return flat;
    std::string text;
    // One CR LF per full line is an upper bound on the breaks: 100 characters at 76 per line get
    // one.
    text.reserve(flat.size() + 2 * (flat.size() / lineLength));
    for (std::size_t at = 0; at < flat.size(); at += lineLength) {
        if (at)
            text.append("\r\n");
        text.append(flat, at, lineLength);
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> base64Decoded(std::string_view text)
{
    bool hasSpace = false;
    for (char c : text) {
        auto const kind = kBase64Chars[static_cast<unsigned char>(c)];
        // OpenSSL's coder would pass over some characters outside the alphabet (a trailing "-").
        if (kind == Base64Char::other)
            return std::nullopt;
        hasSpace |= kind == Base64Char::space;
    }
    // Most texts have no white space and are decoded where they stand.
    std::string clean;
    if (hasSpace) {
        clean.reserve(text.size());
        for (char c : text) {
            if (kBase64Chars[static_cast<unsigned char>(c)] != Base64Char::space)
                clean.push_back(c);
        }
        text = clean;
    }
    if (text.size() % 4 != 0)
        return std::nullopt;
    if (text.empty())
        return std::vector<std::uint8_t> {};
    // For "Q=Q=" padding is 1 but the first "=" sits at 1, before 3, so the text is refused;
    // "QQ==" passes with its first "=" at 2.
    std::size_t const padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    // Padding only at the very end.
    if (text.find('=') < text.size() - padding)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    constexpr std::size_t kChunk = 4 * (std::size_t(1) << 28);
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); in += kChunk) {
        auto const length = std::min(kChunk, text.size() - in);
        int const decoded = EVP_DecodeBlock(bytes.data() + out, reinterpret_cast<unsigned char const*>(text.data() + in),
            static_cast<int>(length));
        if (decoded < 0)
            return std::nullopt;
        out += static_cast<std::size_t>(decoded);
    }
    // The block coder turns each padded quantum into three bytes, zeros included: "QQ==" yields 3,
    // of which 1 is kept.
    bytes.resize(out - padding);
    return bytes;
}

}
