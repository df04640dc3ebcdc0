#pragma once

// Checks that a payment result's text was signed by the provider: the text is JSON with
// "response" (the signed text), "sign" (base64) and "sign_type" "RSA2", verified RSA-SHA256
// under the provider's public key, which is parsed once. The signed response names what the
// result is about: the order's trade number and amount and the result's status
// (platform/alixpay/alix_pay_order.h), so a result is matched to the order it was made for and
// its status read from inside the signature.
//
// Threading: one verifier may be used from any thread; checks made at the same time take turns.

#include "platform/alixpay/alix_pay_order.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class AlixPayResultVerifier {
public:
    // None for a text that holds no public key in PEM.
    static std::optional<AlixPayResultVerifier> fromPEM(std::string_view pem);

    bool verifies(std::string_view resultText) const;

    // What a signed result says, read from the signed response.
    struct Signed {
        alixpay::AlixPayOrderTerms terms;
        std::string status;
    };
    // None unless the signature verifies and the response is a JSON object naming the trade
    // number, the amount and the status, each as a text.
    std::optional<Signed> signedTerms(std::string_view resultText) const;

private:
    std::optional<std::string> verifiedResponse(std::string_view resultText) const;

    struct Key;
    explicit AlixPayResultVerifier(std::shared_ptr<Key>);
    std::shared_ptr<Key> m_key;
};
