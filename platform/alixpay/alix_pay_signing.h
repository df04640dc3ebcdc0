#pragma once

// The stand-in's signing: RSA-SHA256 over a result's text, with key pairs (2048 bits) made once
// per process on first use. "test" is the pair whose public half apps configure; "other" is a
// second pair, for results that must fail verification. A signed result text is JSON:
//   {"response": <the text>, "sign": <base64 signature of the text>, "sign_type": "RSA2"}
//
// Threading: any thread.

#include <optional>
#include <string>
#include <string_view>

namespace alixpay {

// The signed result text, or none for a key name it does not know.
std::optional<std::string> signedResultText(std::string_view text, std::string_view keyName);

// The public half of a pair in PEM, for a name it knows ("test", "other").
std::optional<std::string> publicKeyPEM(std::string_view keyName);

}
