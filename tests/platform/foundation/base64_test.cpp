/*
 * Checks the foundation Base64 coder. Sample bytes must encode to known text and decode back.
 * Decoding skips white space but returns a false result for malformed input. The line-wrapping
 * encoder must split its output into lines of the given width, joined by CR LF, with nothing after
 * the last line.
 */
#include "platform/foundation/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Base64, EncodesAndDecodesAsTheAlphabetSays)
{
    struct Case {
        std::string bytes;
        std::string text;
    } const cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { std::string("\xff\xfe\x00", 3), "//4A" },
        { std::string("\0\xFF\x10", 3), "AP8Q" },
    };
    for (auto const& c : cases) {
        // Each char of the case string becomes one byte. The strings with high bytes and a zero
        // byte are built with an explicit length of 3, so the zero is kept.
        std::vector<std::uint8_t> const bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(foundation::base64Encoded(bytes), c.text);
        // The decoded result is compared with the byte vector here and tested as false in the next
        // test when input is refused.
        EXPECT_EQ(foundation::base64Decoded(c.text), bytes) << c.text;
    }
}

TEST(Base64, DecodingPassesOverWhiteSpaceOnly)
{
    // The CR LF between two quanta is skipped, and the two results are joined into one run of five
    // bytes.
    EXPECT_EQ(foundation::base64Decoded("Zm9v\r\nZm8="), (std::vector<std::uint8_t> { 'f', 'o', 'o', 'f', 'o' })) << "wrapped lines";
    // Leading space, an inner tab and a trailing newline are all skipped around a padded final
    // quantum.
    EXPECT_EQ(foundation::base64Decoded(" Zm9v\tYg==\n"), (std::vector<std::uint8_t> { 'f', 'o', 'o', 'b' }));
    // A length that is no whole number of quanta, padding before the end, characters outside
    // the alphabet (also those OpenSSL's coder passes over at the end).
    for (char const* bad : { "Zm9", "Zm=v", "Z===", "Zg=a", "=Zm9", "Zm9v!", "Zm9v!A==", "Zm9v----", "Zm9v-" })
        EXPECT_FALSE(foundation::base64Decoded(bad)) << bad;
}

}

namespace {

TEST(Base64, WrapsLinesWithCrLfBetweenThemAndDecodesBack)
{
    struct Case {
        std::size_t bytes;
        std::size_t lines;
    };
    // 48 bytes fill one 64-character line exactly; one more byte starts a second.
    for (auto const c : { Case { 0, 0 }, Case { 10, 1 }, Case { 48, 1 }, Case { 49, 2 }, Case { 96, 2 }, Case { 1000, 21 } }) {
        std::vector<std::uint8_t> bytes(c.bytes);
        // Fills the input with n*37+11 cut to a byte, so the encoded lines hold varied characters
        // rather than one repeated one.
        for (std::size_t n = 0; n < bytes.size(); ++n)
            bytes[n] = static_cast<std::uint8_t>(n * 37 + 11);
        auto const text = foundation::base64EncodedLines(bytes, 64);
        std::vector<std::string> lines;
        // Splits the text on CR LF. Empty text gives no lines, which is what the 0-byte case
        // expects.
        for (std::size_t at = 0; at <= text.size() && !text.empty();) {
            auto const end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos)
                break;
            at = end + 2;
        }
        EXPECT_EQ(lines.size(), c.lines) << c.bytes;
        // Every line but the last must be full. For example, 1000 bytes make 334 quanta, or 1336
        // characters: that is 20 lines of 64 and a last line of 56, so 21 lines.
        for (std::size_t n = 0; n + 1 < lines.size(); ++n)
            EXPECT_EQ(lines[n].size(), 64u) << c.bytes;
        // Searches only from the last character, so a trailing LF would be found there; empty text
        // searches from 0 and finds nothing.
        EXPECT_EQ(text.find('\n', text.size() ? text.size() - 1 : 0), std::string::npos) << "no break after the last line";
        EXPECT_EQ(foundation::base64Decoded(text), bytes) << c.bytes;
    }
}

}
