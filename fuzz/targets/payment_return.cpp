// Payment return URLs and the results they carry: any text opened as a return URL hands on at
// most one result, a result sent through its return URL comes back equal, and the signed text's
// fields read in one pass are the full JSON reader's.
#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_values.h"
#include "platform/alixpay/alix_pay_sdk.h"
#include "platform/foundation/json.h"
#include "services/payment/alix_pay_result_fields.h"

#include <optional>

namespace {

// The fields as the full reader finds them.
std::optional<AlixPayResultFields> fullReaderFields(std::string_view text)
{
    auto value = foundation::parseJson(text);
    if (!value || !value->isDictionary())
        return std::nullopt;
    auto const& response = (*value)["response"];
    auto const& sign = (*value)["sign"];
    auto const& signType = (*value)["sign_type"];
    if (!response.isString() || !sign.isString() || !signType.isString())
        return std::nullopt;
    return AlixPayResultFields { response.asString(), sign.asString(), signType.asString() };
}

}

VX_FUZZ_TARGET(payment_return)
{
    auto text = fuzz::textOf(input);
    int handedOn = 0;
    alixpay::AlixPaySDK::defaultService().processOrderWithPaymentResult(std::string(text),
        [&](foundation::Value::Dictionary) { ++handedOn; });
    VX_FUZZ_CHECK(handedOn <= 1);

    auto fields = alixPayResultFields(text);
    auto expected = fullReaderFields(text);
    VX_FUZZ_CHECK(fields.has_value() == expected.has_value());
    if (fields && expected) {
        VX_FUZZ_CHECK(fields->response == expected->response);
        VX_FUZZ_CHECK(fields->sign == expected->sign);
        VX_FUZZ_CHECK(fields->signType == expected->signType);
    }

    auto result = foundation::parseJson(text);
    if (!result || !result->isDictionary() || fuzz::hasNonFiniteNumber(*result) || fuzz::holdsNul(*result))
        return;
    std::optional<foundation::Value> returned;
    alixpay::AlixPaySDK::defaultService().processOrderWithPaymentResult(
        alixpay::AlixPaySDK::returnURL("vexademo", result->asDictionary()),
        [&](foundation::Value::Dictionary dictionary) { returned = foundation::Value(std::move(dictionary)); });
    VX_FUZZ_CHECK(returned && *returned == *result);
}

VX_FUZZ_SEEDS(payment_return)
{
    return {
        fuzz::bytesOf(R"({"resultStatus":"9000","memo":"","result":"{\"response\":\"{}\",\"sign\":\"c2ln\",\"sign_type\":\"RSA2\"}"})"),
        fuzz::bytesOf(alixpay::AlixPaySDK::returnURL("vexademo",
            foundation::Value::Dictionary { { "resultStatus", "6001" }, { "memo", "cancelled \xE2\x9C\x93" } })),
        fuzz::bytesOf(R"({"response":"{\"code\":\"10000\"}","sign":"AB\u00e9","sign_type":"RSA2","sign":"again"})"),
        fuzz::bytesOf("vexademo://safepay/?%7B%22resultStatus%22%3A9000%7D"),
    };
}
