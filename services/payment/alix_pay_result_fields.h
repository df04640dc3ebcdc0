#pragma once

// The fields of a payment result's signed text that verification needs: "response", "sign"
// and "sign_type", each a JSON text. The usual form (one flat JSON object of texts, as the
// provider writes it) is read in one pass without building a document; any other form goes
// through the full JSON reader, so every text reads as the full reader would read it.
//
// Threading: a pure function, safe from any thread.

#include <optional>
#include <string>
#include <string_view>

struct AlixPayResultFields {
    std::string response;
    std::string sign;
    std::string signType;
};

// None when the text is not a JSON object whose three fields are all texts.
std::optional<AlixPayResultFields> alixPayResultFields(std::string_view text);
