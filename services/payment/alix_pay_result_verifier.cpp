#include "services/payment/alix_pay_result_verifier.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/json.h"
#include "platform/foundation/value.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdint>
#include <vector>

// The key with a verification context set up once: each check copies it, which costs far less
// than setting one up again (OpenSSL fetches the digest and key methods at every set-up).
struct AlixPayResultVerifier::Key {
    EVP_PKEY* key { nullptr };
    EVP_MD_CTX* prepared { nullptr };
    ~Key()
    {
        EVP_MD_CTX_free(prepared);
        EVP_PKEY_free(key);
    }
};

AlixPayResultVerifier::AlixPayResultVerifier(std::shared_ptr<Key const> key)
    : m_key(std::move(key))
{
}

std::optional<AlixPayResultVerifier> AlixPayResultVerifier::fromPEM(std::string_view pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    if (!in)
        return std::nullopt;
    auto key = std::make_shared<Key>();
    key->key = PEM_read_bio_PUBKEY(in.get(), nullptr, nullptr, nullptr);
    if (!key->key || EVP_PKEY_base_id(key->key) != EVP_PKEY_RSA)
        return std::nullopt;
    key->prepared = EVP_MD_CTX_new();
    if (!key->prepared || EVP_DigestVerifyInit(key->prepared, nullptr, EVP_sha256(), nullptr, key->key) != 1)
        return std::nullopt;
    return AlixPayResultVerifier(std::move(key));
}

bool AlixPayResultVerifier::verifies(std::string_view resultText) const
{
    auto parsed = foundation::parseJson(resultText);
    if (!parsed || !parsed->isDictionary())
        return false;
    auto const& response = (*parsed)["response"];
    auto const& sign = (*parsed)["sign"];
    auto const& signType = (*parsed)["sign_type"];
    if (!response.isString() || !sign.isString() || !signType.isString() || signType.asString() != "RSA2")
        return false;
    auto signature = foundation::base64Decoded(sign.asString());
    if (!signature || signature->empty())
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_MD_CTX_copy_ex(context.get(), m_key->prepared) != 1)
        return false;
    auto const& text = response.asString();
    return EVP_DigestVerify(context.get(), signature->data(), signature->size(),
               reinterpret_cast<unsigned char const*>(text.data()), text.size())
        == 1;
}
