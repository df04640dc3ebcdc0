#pragma once

// What a payment names of its order, as the provider reads the order text a merchant's server
// signs: form fields ("out_trade_no=...&total_amount=...", each percent-encoded), the two terms
// either among them or inside the JSON of "biz_content". The provider signs these terms into
// the result it returns, so a result can be matched to the order it was made for.
//
// Threading: pure functions, safe from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace alixpay {

struct AlixPayOrderTerms {
    // The merchant's trade number.
    std::string tradeNumber;
    // The amount as the order writes it ("0.01").
    std::string amount;

    friend bool operator==(AlixPayOrderTerms const&, AlixPayOrderTerms const&) = default;
};

// None when the order names no trade number or no amount.
std::optional<AlixPayOrderTerms> alixPayOrderTerms(std::string_view order);

// The names the signed response gives the terms and the result's code under.
inline constexpr char kSignedTradeNumber[] = "out_trade_no";
inline constexpr char kSignedAmount[] = "total_amount";
inline constexpr char kSignedResultStatus[] = "result_status";

}
