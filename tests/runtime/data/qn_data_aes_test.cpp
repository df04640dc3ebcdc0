/*
 * Checks that data sealed under a key text opens again only when every byte is intact and the key
 * is right. A seal adds a fixed overhead and a recognisable header to the plain bytes, and it uses
 * a fresh salt and nonce each time, so sealing the same data twice gives different bytes.
 * Decryption also accepts the older headerless form made by the shared fixture's encipher.
 */
#include "runtime/data/qn_data_aes.h"

#include "tests/support/legacy_fixtures.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Any non-empty text can be a sealing key; an empty key is refused when sealing.
constexpr char kSealKey[] = "a login service's key text";

// Copies the text's characters into a byte vector without a terminator.
Bytes sealBytesOf(std::string const& text) { return { text.begin(), text.end() }; }

TEST(DataCipher, SealsUnderAFreshSaltAndNonceAndOpensAgain)
{
    // The lengths include empty input, so sealing and opening zero bytes must also round-trip.
    for (std::size_t length : { 0u, 1u, 16u, 1000u }) {
        Bytes plain(length);
        for (std::size_t i = 0; i < length; ++i)
            plain[i] = static_cast<std::uint8_t>(i * 13);
        auto first = qn_AESEncryptWithKey(plain, kSealKey);
        auto second = qn_AESEncryptWithKey(plain, kSealKey);
        ASSERT_TRUE(first && second) << length;
        // The overhead is the same at every length, from 0 bytes to 1000.
        EXPECT_EQ(first->size(), plain.size() + kQNSealedOverhead);
        EXPECT_TRUE(qn_isSealedData(*first));
        EXPECT_NE(*first, *second) << "the same data sealed twice must not repeat salt and nonce";
        auto opened = qn_AESDecryptWithKey(*first, kSealKey);
        ASSERT_TRUE(opened) << length;
        EXPECT_EQ(*opened, plain);
    }
}

TEST(DataCipher, AnythingButTheWholeSealUnderItsKeyReadsAsNothing)
{
    // Dereferencing relies on sealing under a non-empty key succeeding.
    auto const sealed = *qn_AESEncryptWithKey(sealBytesOf("{\"access_token\": \"t1\"}"), kSealKey);
    // Every byte, header included, is covered.
    for (std::size_t at = 0; at < sealed.size(); ++at) {
        auto flipped = sealed;
        flipped[at] ^= 0x01;
        EXPECT_FALSE(qn_AESDecryptWithKey(flipped, kSealKey)) << "flipped byte " << at;
    }
    EXPECT_FALSE(qn_AESDecryptWithKey(sealed, "another key"));
    EXPECT_FALSE(qn_AESDecryptWithKey(sealed, ""));
    // The cuts remove 1 byte, 16 bytes, and all but the header plus one byte.
    for (std::size_t cut : { std::size_t(1), std::size_t(16), sealed.size() - kQNSealedHeader.size() - 1 })
        EXPECT_FALSE(qn_AESDecryptWithKey(std::span(sealed).first(sealed.size() - cut), kSealKey)) << cut;
    // Short text that is not a whole seal is refused.
    EXPECT_FALSE(qn_AESDecryptWithKey(sealBytesOf("QNSEALv1"), kSealKey));
    EXPECT_FALSE(qn_AESDecryptWithKey(sealBytesOf("a foreign file of some length, not whole blocks"), kSealKey));
    EXPECT_FALSE(qn_AESEncryptWithKey(sealBytesOf("data"), ""));
}

TEST(DataCipher, ReadsTheOlderFormWithoutItsHeader)
{
    constexpr char kOlderKey[] = "0123456789abcdef";
    auto const plain = sealBytesOf("saved before the sealed form");
    auto const older = storagefixtures::encipher(plain, kOlderKey);
    // The older form is not recognised as sealed, so opening it takes the older path.
    EXPECT_FALSE(qn_isSealedData(older));
    auto opened = qn_AESDecryptWithKey(older, kOlderKey);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, plain);
    EXPECT_FALSE(qn_AESDecryptWithKey(older, "fedcba9876543210"));
}

}
