#include "services/payment/alix_pay_result_verifier.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/json.h"
#include "services/payment/alix_pay_result_fields.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

// The key with its verification prepared once: OpenSSL fetches the digest and the key's methods
// at every set-up, so each check only hashes the text and runs the RSA operation on the same
// contexts. They hold no state between checks, but are not to be used from two threads at
// once: the mutex, uncontended in practice (results are checked on the main thread), guards them.
struct AlixPayResultVerifier::Key {
    EVP_PKEY* key { nullptr };
    EVP_MD* sha256 { nullptr };
    EVP_PKEY_CTX* verify { nullptr };
    EVP_MD_CTX* digest { nullptr };
    std::mutex inUse;
    ~Key()
    {
        EVP_MD_CTX_free(digest);
        EVP_PKEY_CTX_free(verify);
        EVP_MD_free(sha256);
        EVP_PKEY_free(key);
    }

    bool prepare()
    {
        sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        verify = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
        digest = EVP_MD_CTX_new();
        return sha256 && verify && digest && EVP_PKEY_verify_init(verify) == 1
            && EVP_PKEY_CTX_set_rsa_padding(verify, RSA_PKCS1_PADDING) == 1
            && EVP_PKEY_CTX_set_signature_md(verify, sha256) == 1;
    }

    bool verifies(std::string_view text, std::span<std::uint8_t const> signature)
    {
        unsigned char hash[EVP_MAX_MD_SIZE];
        unsigned int hashLength = 0;
        std::lock_guard lock(inUse);
        return EVP_DigestInit_ex(digest, sha256, nullptr) == 1 && EVP_DigestUpdate(digest, text.data(), text.size()) == 1
            && EVP_DigestFinal_ex(digest, hash, &hashLength) == 1
            && EVP_PKEY_verify(verify, signature.data(), signature.size(), hash, hashLength) == 1;
    }
};

namespace {

// The provider's coder writes zeros in the bits of the last character beyond the data; other
// bits there decode to the same bytes, and such a text is not the one the provider wrote.
bool hasCanonicalTail(std::string_view sign, std::size_t decodedLength)
{
    int const unusedBits = decodedLength % 3 == 1 ? 0x0F : decodedLength % 3 == 2 ? 0x03 : 0;
    auto const last = sign.find_last_not_of("= \n\r\t");
    if (unusedBits == 0 || last == sign.npos)
        return true;
    char const c = sign[last];
    int const value = c >= 'A' && c <= 'Z' ? c - 'A'
        : c >= 'a' && c <= 'z'             ? c - 'a' + 26
        : c >= '0' && c <= '9'             ? c - '0' + 52
        : c == '+'                         ? 62
                                           : 63;
    return (value & unusedBits) == 0;
}

}

AlixPayResultVerifier::AlixPayResultVerifier(std::shared_ptr<Key> key)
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
    if (!key->key || EVP_PKEY_base_id(key->key) != EVP_PKEY_RSA || !key->prepare())
        return std::nullopt;
    return AlixPayResultVerifier(std::move(key));
}

std::optional<std::string> AlixPayResultVerifier::verifiedResponse(std::string_view resultText) const
{
    auto fields = alixPayResultFields(resultText);
    if (!fields || fields->signType != "RSA2")
        return std::nullopt;
    auto signature = foundation::base64Decoded(fields->sign);
    if (!signature || signature->empty() || !hasCanonicalTail(fields->sign, signature->size()))
        return std::nullopt;
    if (!m_key->verifies(fields->response, *signature))
        return std::nullopt;
    return std::move(fields->response);
}

bool AlixPayResultVerifier::verifies(std::string_view resultText) const { return verifiedResponse(resultText).has_value(); }

std::optional<AlixPayResultVerifier::Signed> AlixPayResultVerifier::signedTerms(std::string_view resultText) const
{
    auto const response = verifiedResponse(resultText);
    if (!response)
        return std::nullopt;
    auto const parsed = foundation::parseJson(*response);
    if (!parsed || !parsed->isDictionary())
        return std::nullopt;
    auto const& tradeNumber = (*parsed)[alixpay::kSignedTradeNumber];
    auto const& amount = (*parsed)[alixpay::kSignedAmount];
    auto const& status = (*parsed)[alixpay::kSignedResultStatus];
    if (!tradeNumber.isString() || !amount.isString() || !status.isString())
        return std::nullopt;
    return Signed { { tradeNumber.asString(), amount.asString() }, status.asString() };
}
