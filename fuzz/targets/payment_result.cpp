// Signed payment results: any text is checked without harm; a result signed with the configured key verifies, and signed with another key, or with its
// text changed anywhere after signing, it does not.
#include "fuzz/fuzz_target.h"
#include "platform/alixpay/alix_pay_signing.h"
#include "platform/foundation/json.h"
#include "platform/foundation/utf8.h"
#include "services/payment/alix_pay_result_verifier.h"

#include <string>

namespace {

AlixPayResultVerifier const& paymentVerifier()
{
    static auto const verifier = AlixPayResultVerifier::fromPEM(alixpay::publicKeyPEM("test").value_or(""));
    return *verifier;
}

}

VX_FUZZ_TARGET(payment_result)
{
    auto const& verifier = paymentVerifier();
    auto text = fuzz::textOf(input);
    (void)verifier.verifies(text);
    // Texts that are not UTF-8 have no JSON form to sign.
    if (text.empty() || !foundation::isValidUtf8(text))
        return;

    auto signedText = alixpay::signedResultText(text, "test");
    VX_FUZZ_CHECK(signedText && verifier.verifies(*signedText));
    VX_FUZZ_CHECK(!verifier.verifies(alixpay::signedResultText(text, "other").value_or("")));
    if (!signedText)
        return;
    auto result = foundation::parseJson(*signedText);
    VX_FUZZ_CHECK(result.hasValue());
    if (!result)
        return;
    std::string changed(text);
    changed[input[0] % changed.size()] ^= static_cast<char>(1 + input[input.size() - 1] % 255);
    result->set("response", changed);
    VX_FUZZ_CHECK(!verifier.verifies(foundation::writeJson(*result)));
}

VX_FUZZ_SEEDS(payment_result)
{
    std::vector<fuzz::Bytes> seeds { fuzz::bytesOf(R"({"code":"10000","msg":"Success","out_trade_no":"order-1","total_amount":"9.00"})") };
    if (auto signedText = alixpay::signedResultText("resultStatus=9000", "test"))
        seeds.push_back(fuzz::bytesOf(*signedText));
    return seeds;
}
