#pragma once

// Checks that a payment result's text was signed by the provider: the text is JSON with
// "response" (the signed text), "sign" (base64) and "sign_type" "RSA2", verified RSA-SHA256
// under the provider's public key, which is parsed once.
//
// Threading: one verifier may be used from any thread; checks made at the same time take turns.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class AlixPayResultVerifier {
public:
    // None for a text that holds no public key in PEM.
    static std::optional<AlixPayResultVerifier> fromPEM(std::string_view pem);

    bool verifies(std::string_view resultText) const;

private:
    struct Key;
    explicit AlixPayResultVerifier(std::shared_ptr<Key>);
    std::shared_ptr<Key> m_key;
};
