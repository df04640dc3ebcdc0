/*
 * Signs result texts with RSA-SHA256 through OpenSSL and wraps the text, its signature and the
 * sign type into a JSON object. The two named 2048-bit key pairs are generated together on first
 * use under a once flag and live for the whole process. Any other name finds no key, so both
 * signing and public-key export return none for it.
 */
#include "platform/alixpay/alix_pay_signing.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/json.h"
#include "platform/foundation/value.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace alixpay {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

Key makeKeyPair()
{
    // A failed generation gives a null key, leaving that name without a pair.
    return Key(EVP_RSA_gen(2048));
}

EVP_PKEY* keyNamed(std::string_view name)
{
    static std::once_flag made;
    static Key test;
    static Key other;
    // call_once has the first caller on any thread generate both pairs while other callers wait,
    // so keys are made only once.
    std::call_once(made, [] {
        test = makeKeyPair();
        other = makeKeyPair();
    });
    if (name == "test")
        return test.get();
    if (name == "other")
        return other.get();
    return nullptr;
}

std::optional<std::string> signatureOf(std::string_view text, EVP_PKEY* key)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key) != 1)
        return std::nullopt;
    std::size_t length = 0;
    auto const* bytes = reinterpret_cast<unsigned char const*>(text.data());
    // The first call, with a null buffer, only reports the maximum signature length. The second
    // call writes the signature, and the resize trims it to the length actually written.
    if (EVP_DigestSign(context.get(), nullptr, &length, bytes, text.size()) != 1)
        return std::nullopt;
    std::vector<std::uint8_t> signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, bytes, text.size()) != 1)
        return std::nullopt;
    signature.resize(length);
    // The raw signature bytes are base64-encoded so that they fit in the JSON text.
    return foundation::base64Encoded(signature);
}

}

std::optional<std::string> signedResultText(std::string_view text, std::string_view keyName)
{
    auto* key = keyNamed(keyName);
    if (!key)
        return std::nullopt;
    auto signature = signatureOf(text, key);
    if (!signature)
        return std::nullopt;
    return foundation::writeJson(foundation::Value::dictionary({
        { "response", std::string(text) },
        { "sign", *signature },
        { "sign_type", "RSA2" },
    }));
}

std::optional<std::string> publicKeyPEM(std::string_view keyName)
{
    auto* key = keyNamed(keyName);
    if (!key)
        return std::nullopt;
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    if (!out || PEM_write_bio_PUBKEY(out.get(), key) != 1)
        return std::nullopt;
    char* data = nullptr;
    auto const length = BIO_get_mem_data(out.get(), &data);
    // The memory BIO's data is not null-terminated, so the reported length bounds the copy.
    return std::string(data, static_cast<std::size_t>(length));
}

}
