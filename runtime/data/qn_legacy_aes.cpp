/*
 * Deciphers the older runtime's AES-128-ECB data with OpenSSL's EVP interface. It first checks the
 * key length, that the data is whole blocks and that its size fits an int. It then sets up a
 * decrypt context, held by a unique_ptr so that it is freed on every return, and lets EVP strip
 * and check the PKCS#7 padding.
 */
#include "runtime/data/qn_legacy_aes.h"

#include <climits>
#include <memory>
#include <openssl/evp.h>

std::optional<std::vector<std::uint8_t>> qn_LegacyAESDecryptWithKey(std::span<std::uint8_t const> data, std::string_view key)
{
    constexpr std::size_t blockSize = 16;
    // All checks come before any OpenSSL call. EVP_DecryptUpdate takes an int length, and data
    // that is not whole blocks (33 bytes, say) cannot be ECB ciphertext.
    if (key.size() != kLegacyCipherKeyLength || data.empty() || data.size() % blockSize != 0
        || data.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context
        || EVP_DecryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<unsigned char const*>(key.data()), nullptr) != 1)
        return std::nullopt;

    // One block more than the input leaves room for Update and Final together.
    std::vector<std::uint8_t> plain(data.size() + blockSize);
    int written = 0;
    int finalWritten = 0;
    // Final checks the padding, so a wrong key mostly fails here rather than in Update.
    if (EVP_DecryptUpdate(context.get(), plain.data(), &written, data.data(), static_cast<int>(data.size())) != 1
        || EVP_DecryptFinal_ex(context.get(), plain.data() + written, &finalWritten) != 1)
        return std::nullopt;
    // For example, 32 bytes whose last 4 are padding: Update holds back the last block and writes
    // 16, Final writes 12, giving 28.
    plain.resize(static_cast<std::size_t>(written + finalWritten));
    return plain;
}
