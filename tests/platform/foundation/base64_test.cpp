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
        std::vector<std::uint8_t> const bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(foundation::base64Encoded(bytes), c.text);
        EXPECT_EQ(foundation::base64Decoded(c.text), bytes) << c.text;
    }
}

TEST(Base64, DecodingPassesOverWhiteSpaceOnly)
{
    EXPECT_EQ(foundation::base64Decoded("Zm9v\r\nZm8="), (std::vector<std::uint8_t> { 'f', 'o', 'o', 'f', 'o' })) << "wrapped lines";
    EXPECT_EQ(foundation::base64Decoded(" Zm9v\tYg==\n"), (std::vector<std::uint8_t> { 'f', 'o', 'o', 'b' }));
    // A length that is no whole number of quanta, padding before the end, characters outside
    // the alphabet (also those OpenSSL's coder passes over at the end).
    for (char const* bad : { "Zm9", "Zm=v", "Z===", "Zg=a", "=Zm9", "Zm9v!", "Zm9v!A==", "Zm9v----", "Zm9v-" })
        EXPECT_FALSE(foundation::base64Decoded(bad)) << bad;
}

}
