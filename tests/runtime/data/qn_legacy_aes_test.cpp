/*
 * Checks the legacy decipher against the fixture's encipher under a 16-character key. It must
 * round-trip every padding length and refuse wrong keys, keys of other lengths, truncated input
 * and empty input.
 */
#include "runtime/data/qn_legacy_aes.h"

#include "tests/support/legacy_fixtures.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;

// Sixteen characters, the only key length the legacy decipher accepts in these tests.
constexpr char kKey[] = "0123456789abcdef";

TEST(LegacyCipher, DeciphersWhatTheOlderRuntimeEnciphered)
{
    // 0, 15, 16 and 17 bytes: every padding length, including a whole padding block.
    for (std::size_t length : { 0u, 15u, 16u, 17u }) {
        Value::Bytes plain(length);
        for (std::size_t i = 0; i < length; ++i)
            plain[i] = static_cast<std::uint8_t>(i * 7);
        auto deciphered = qn_LegacyAESDecryptWithKey(storagefixtures::encipher(plain, kKey), kKey);
        ASSERT_TRUE(deciphered) << length;
        EXPECT_EQ(*deciphered, plain) << length;
    }
}

TEST(LegacyCipher, RefusesWrongKeysAndMalformedData)
{
    std::string const text = "a dictionary archive";
    // The text's bytes are passed as a pointer and a length, with no terminator.
    auto const enciphered = storagefixtures::encipher({ reinterpret_cast<std::uint8_t const*>(text.data()), text.size() }, kKey);

    EXPECT_FALSE(qn_LegacyAESDecryptWithKey(enciphered, "fedcba9876543210"));
    EXPECT_FALSE(qn_LegacyAESDecryptWithKey(enciphered, "short"));
    // This key begins with the right 16 characters, but one extra character is still refused.
    EXPECT_FALSE(qn_LegacyAESDecryptWithKey(enciphered, "0123456789abcdef0"));
    // Cutting one byte is enough to make the data unreadable.
    EXPECT_FALSE(qn_LegacyAESDecryptWithKey(std::span(enciphered).first(enciphered.size() - 1), kKey));
    EXPECT_FALSE(qn_LegacyAESDecryptWithKey({}, kKey));
}

}
