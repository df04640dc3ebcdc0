/*
 * Extracts the trade number and amount from an order's text. The text is split into
 * percent-decoded form fields, and a term found directly among them wins. A term still missing is
 * looked up as a string in the JSON dictionary carried by the biz_content field.
 */
#include "platform/alixpay/alix_pay_order.h"

#include "platform/foundation/json.h"
#include "platform/foundation/percent_coding.h"

#include <map>

namespace alixpay {

namespace {

// The order's form fields, decoded; a field that does not decode is left out.
std::map<std::string, std::string, std::less<>> formFields(std::string_view order)
{
    std::map<std::string, std::string, std::less<>> fields;
    // Splits on '&', with the last piece running to the end, and skips pieces without '='. For a
    // repeated name emplace keeps the first value: "a=1&b&a=2" keeps only a=1.
    while (!order.empty()) {
        auto const end = order.find('&');
        auto const field = order.substr(0, end);
        order = end == order.npos ? std::string_view() : order.substr(end + 1);
        auto const equals = field.find('=');
        if (equals == field.npos)
            continue;
        auto name = foundation::percentDecoded(field.substr(0, equals));
        auto value = foundation::percentDecoded(field.substr(equals + 1));
        if (name && value)
            fields.emplace(std::move(*name), std::move(*value));
    }
    return fields;
}

std::optional<std::string> textOf(foundation::Value const& value)
{
    // Only a non-empty string counts; numbers, nulls and empty texts give none, so an amount
    // written as a JSON number is not found.
    return value.isString() && !value.asString().empty() ? std::optional(value.asString()) : std::nullopt;
}

}

std::optional<AlixPayOrderTerms> alixPayOrderTerms(std::string_view order)
{
    auto const fields = formFields(order);
    auto field = [&](std::string_view name) -> std::optional<std::string> {
        auto found = fields.find(name);
        // An empty field value is treated the same as a missing field.
        return found != fields.end() && !found->second.empty() ? std::optional(found->second) : std::nullopt;
    };
    auto tradeNumber = field(kSignedTradeNumber);
    auto amount = field(kSignedAmount);
    if (auto content = field("biz_content")) {
        auto parsed = foundation::parseJson(*content);
        if (parsed && parsed->isDictionary()) {
            tradeNumber = tradeNumber ? tradeNumber : textOf((*parsed)[kSignedTradeNumber]);
            amount = amount ? amount : textOf((*parsed)[kSignedAmount]);
        }
    }
    // Both terms must be found, from either source; one alone gives none.
    if (!tradeNumber || !amount)
        return std::nullopt;
    return AlixPayOrderTerms { std::move(*tradeNumber), std::move(*amount) };
}

}
