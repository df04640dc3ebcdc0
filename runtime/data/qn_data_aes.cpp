/*
 * Seals data with AES-256-GCM under a 32-byte key derived from the key text by HKDF-SHA256 with a
 * random per-message salt, and opens it again. A sealed buffer is laid out as header | salt |
 * nonce | ciphertext | tag; the header is also fed to GCM as additional data, so a changed header
 * fails the tag check. Both directions derive the key the same way from the salt stored in the
 * buffer. Data that does not begin with the header is passed to the legacy decryptor.
 */
#include "runtime/data/qn_data_aes.h"

#include "runtime/data/qn_legacy_aes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kKeyLength = 32;
// HKDF info input: changing this text changes every derived key, so data sealed before the change
// can no longer be opened.
constexpr std::string_view kKeyInfo = "qn_AES data key";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The cipher key, wiped when it goes.
struct DerivedKey {
    // Zeroed by the destructor, so the key is wiped on every return path of the callers, early
    // failures included.
    std::array<std::uint8_t, kKeyLength> bytes {};
    ~DerivedKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Fails when any OpenSSL step fails or when the derivation yields fewer than the full 32 bytes.
bool deriveKey(std::string_view keyText, std::span<std::uint8_t const> salt, DerivedKey& out)
{
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), EVP_PKEY_CTX_free);
    std::size_t length = out.bytes.size();
    return context && EVP_PKEY_derive_init(context.get()) == 1
        && EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) == 1
        && EVP_PKEY_CTX_set1_hkdf_salt(context.get(), salt.data(), static_cast<int>(salt.size())) == 1
        && EVP_PKEY_CTX_set1_hkdf_key(context.get(), reinterpret_cast<unsigned char const*>(keyText.data()), static_cast<int>(keyText.size())) == 1
        && EVP_PKEY_CTX_add1_hkdf_info(context.get(), reinterpret_cast<unsigned char const*>(kKeyInfo.data()), static_cast<int>(kKeyInfo.size())) == 1
        && EVP_PKEY_derive(context.get(), out.bytes.data(), &length) == 1 && length == out.bytes.size();
}

// The header as bytes, used both as the buffer prefix and as GCM additional data.
std::span<std::uint8_t const> headerBytes()
{
    return { reinterpret_cast<std::uint8_t const*>(kQNSealedHeader.data()), kQNSealedHeader.size() };
}

}

bool qn_isSealedData(std::span<std::uint8_t const> data)
{
    auto const header = headerBytes();
    // Checks only the prefix; a buffer with the header but too short for the rest is rejected
    // later by qn_AESDecryptWithKey.
    return data.size() >= header.size() && std::equal(header.begin(), header.end(), data.begin());
}

std::optional<Bytes> qn_AESEncryptWithKey(std::span<std::uint8_t const> plain, std::string_view key)
{
    // OpenSSL takes int lengths, so the key must fit an int and the plaintext plus overhead must
    // fit an int as well.
    if (key.empty() || key.size() > INT_MAX || plain.size() > static_cast<std::size_t>(INT_MAX) - kQNSealedOverhead)
        return std::nullopt;

    auto const header = headerBytes();
    Bytes out(kQNSealedOverhead + plain.size());
    std::copy(header.begin(), header.end(), out.begin());
    auto* salt = out.data() + header.size();
    auto* nonce = salt + kQNSealedSaltLength;
    auto* cipherText = nonce + kQNSealedNonceLength;
    // Salt and nonce sit next to each other in the buffer, so one call fills both with random
    // bytes.
    if (RAND_bytes(salt, static_cast<int>(kQNSealedSaltLength + kQNSealedNonceLength)) != 1)
        return std::nullopt;

    // A fresh salt per call means each message is sealed under its own derived key.
    DerivedKey derived;
    if (!deriveKey(key, { salt, kQNSealedSaltLength }, derived))
        return std::nullopt;

    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int written = 0;
    int finalWritten = 0;
    // Steps must run in this order: choose the cipher, set the nonce length, then set key and
    // nonce; the update with a null output passes the header as additional data; the tag is
    // written right after the ciphertext.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kQNSealedNonceLength), nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, derived.bytes.data(), nonce) != 1
        || EVP_EncryptUpdate(context.get(), nullptr, &written, header.data(), static_cast<int>(header.size())) != 1
        || EVP_EncryptUpdate(context.get(), cipherText, &written, plain.data(), static_cast<int>(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), cipherText + written, &finalWritten) != 1
        || static_cast<std::size_t>(written + finalWritten) != plain.size()
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kQNSealedTagLength), cipherText + plain.size()) != 1)
        return std::nullopt;
    return out;
}

std::optional<Bytes> qn_AESDecryptWithKey(std::span<std::uint8_t const> data, std::string_view key)
{
    if (key.empty() || key.size() > INT_MAX || data.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    // Key and size checks above apply to the legacy path as well.
    if (!qn_isSealedData(data))
        return qn_LegacyAESDecryptWithKey(data, key);
    // Guards the pointer arithmetic below: a buffer with only a header, or a partial body, would
    // otherwise be read past its end.
    if (data.size() < kQNSealedOverhead)
        return std::nullopt;

    auto const header = headerBytes();
    auto const* salt = data.data() + header.size();
    auto const* nonce = salt + kQNSealedSaltLength;
    auto const* cipherText = nonce + kQNSealedNonceLength;
    auto const length = data.size() - kQNSealedOverhead;
    // The tag is the last bytes of the buffer, right after the ciphertext.
    Bytes tag(cipherText + length, cipherText + length + kQNSealedTagLength);

    DerivedKey derived;
    if (!deriveKey(key, { salt, kQNSealedSaltLength }, derived))
        return std::nullopt;

    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    Bytes plain(length);
    int written = 0;
    int finalWritten = 0;
    // The expected tag must be set before the final step; the final step fails when the key is
    // wrong or any of header, salt, nonce or ciphertext was altered.
    bool const opened = context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kQNSealedNonceLength), nullptr) == 1
        && EVP_DecryptInit_ex(context.get(), nullptr, nullptr, derived.bytes.data(), nonce) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &written, header.data(), static_cast<int>(header.size())) == 1
        && EVP_DecryptUpdate(context.get(), plain.data(), &written, cipherText, static_cast<int>(length)) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kQNSealedTagLength), tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), plain.data() + written, &finalWritten) == 1;
    if (!opened) {
        // Wipes whatever plaintext was already written before the tag check failed.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}
