/*
 * Checks that a result verifier built from the "test" public key accepts a signed result text only
 * when its signature covers the response and its JSON reads as a standard parser would read it.
 * The alixpay helpers sign texts with a named key, "test" or "other", so each case fails or passes
 * on one point only. Signed order terms may come only from a verified response that holds the
 * trade number, amount and status as texts. Order terms are read from plain form fields or from
 * the percent-encoded biz_content JSON.
 */
#include "platform/alixpay/alix_pay_order.h"
#include "platform/alixpay/alix_pay_signing.h"
#include "platform/foundation/json.h"
#include "platform/foundation/value.h"
#include "services/payment/alix_pay_result_verifier.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace verifiertest {

using foundation::Value;

// The subject is not ASCII, so escaping and UTF-8 handling are part of what is signed and checked.
constexpr char kResponse[] = R"({"out_trade_no":"demo-1","total_amount":"0.01","subject":"咖啡"})";

AlixPayResultVerifier testKeyVerifier()
{
    // Texts signed with the "other" key must fail against this verifier, which is what the
    // bad-signature cases rely on.
    return *AlixPayResultVerifier::fromPEM(*alixpay::publicKeyPEM("test"));
}

// The parts of a text signed with the test key: the response as a JSON text literal and the
// signature's base64, to put together in other forms.
struct SignedParts {
    std::string response;
    std::string sign;
};

SignedParts signedParts()
{
    // The full signed text is parsed only to lift out the signature, so that the tests can rebuild
    // the object around it in other layouts.
    auto const parsed = *foundation::parseJson(*alixpay::signedResultText(kResponse, "test"));
    // The response is written as a JSON string literal, with its quotes and escapes, because that
    // is the form it takes as the value of "response".
    return { foundation::writeJson(Value(kResponse)), parsed["sign"].asString() };
}

std::string replaced(std::string text, std::string const& from, std::string const& to)
{
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // scanned again. For example, "/" becomes "\/" in "a/b/": the first match is at 1, the next
    // search starts at 1 + 2 = 3 and finds 4, giving "a\/b\/".
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(ResultVerifier, AChangedBitAnywhereInTheTextFails)
{
    auto const verifier = testKeyVerifier();
    auto const text = *alixpay::signedResultText(kResponse, "test");
    ASSERT_TRUE(verifier.verifies(text));
    // Each single-bit change to any byte must fail, so no byte the verifier reads can change
    // unnoticed.
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            auto changed = text;
            changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
            EXPECT_FALSE(verifier.verifies(changed)) << "bit " << bit << " of byte " << at << " in " << changed;
        }
    }
    // Every proper prefix must fail as well, down to the empty text.
    for (std::size_t length = 0; length < text.size(); ++length)
        EXPECT_FALSE(verifier.verifies(text.substr(0, length))) << "cut at " << length;
}

TEST(ResultVerifier, TextsInOtherFormsReadAsTheirJsonSays)
{
    auto const [response, sign] = signedParts();
    // This signature is well formed and covers the same response, but it was made with the other
    // key, so a case that uses it fails only on the key.
    auto const badSign = (*foundation::parseJson(*alixpay::signedResultText(kResponse, "other")))["sign"].asString();
    auto object = [](std::string const& body) { return "{" + body + "}"; };
    auto const fields = R"("response":)" + response + R"(,"sign":")" + sign + R"(","sign_type":"RSA2")";
    struct Case {
        char const* name;
        std::string text;
        bool verifies;
    } const cases[] = {
        { "as the provider writes it", object(fields), true },
        { "white space between the parts", " \r\n{ \"response\" :\t" + response + " , \"sign\": \"" + sign + "\" ,\n\"sign_type\" : \"RSA2\" }\n ", true },
        { "the fields in another order", object(R"("sign_type":"RSA2","sign":")" + sign + R"(","response":)" + response), true },
        { "fields of other kinds beside them", object(R"("code":10000,"extra":{"a":[1,true,null]},)" + fields), true },
        { "escapes written otherwise", object(R"("response":)" + replaced(response, "\\\"", "\\u0022") + R"(,"sign":")"
                                             + replaced(sign, "/", "\\/") + R"(","s\u0069gn_type":"RSA2")"), true },
        { "a lone surrogate in a field of no interest", object(R"("memo":"\ud800",)" + fields), true },
        { "the signature in lines", object(R"("response":)" + response + R"(,"sign":")" + sign.substr(0, 64) + "\\r\\n"
                                          + sign.substr(64) + R"(","sign_type":"RSA2")"), true },
        { "a repeated signature, the last one good", object(R"("sign":")" + badSign + R"(",)" + fields), true },
        { "a repeated signature, the last one bad", object(fields + R"(,"sign":")" + badSign + R"(")"), false },
        { "a repeated signature, the last one a number", object(fields + R"(,"sign":5)"), false },
        { "signed with another key", object(R"("response":)" + response + R"(,"sign":")" + badSign + R"(","sign_type":"RSA2")"), false },
        { "the sign type in other case", replaced(object(fields), "RSA2", "rsa2"), false },
        { "no sign type", object(R"("response":)" + response + R"(,"sign":")" + sign + R"(")"), false },
        { "an empty signature", object(R"("response":)" + response + R"(,"sign":"","sign_type":"RSA2")"), false },
        { "the signature not a text", object(R"("response":)" + response + R"(,"sign":["x"],"sign_type":"RSA2")"), false },
        { "the response not a text", object(R"("response":)" + std::string(kResponse) + R"(,"sign":")" + sign + R"(","sign_type":"RSA2")"), false },
        { "an array of the text", "[" + object(fields) + "]", false },
        { "something after the object", object(fields) + "x", false },
        { "two objects", object(fields) + object(fields), false },
        { "a raw line break in the response", replaced(object(fields), "demo-1", "demo\n1"), false },
        { "ill-formed UTF-8 in the response", replaced(object(fields), "咖", "\xE5\x92"), false },
        { "nothing", "", false },
    };
    auto const verifier = testKeyVerifier();
    for (auto const& c : cases)
        EXPECT_EQ(verifier.verifies(c.text), c.verifies) << c.name << ": " << c.text;
}

// What a signed result says of its order is read only from a verified response that names all
// three terms as texts.
TEST(ResultVerifier, SignedTermsComeOnlyFromAVerifiedResponseNamingAllThree)
{
    auto const verifier = testKeyVerifier();
    // trade_no is an extra field, and it is not part of the terms.
    auto const named = R"({"out_trade_no":"A1","total_amount":"0.01","result_status":"9000","trade_no":"T"})";
    auto const terms = verifier.signedTerms(*alixpay::signedResultText(named, "test"));
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->terms, (alixpay::AlixPayOrderTerms { "A1", "0.01" }));
    EXPECT_EQ(terms->status, "9000");
    // Each of these responses is signed correctly and so verifies, yet gives no terms: no status,
    // an amount given as a number, an array, and text that is not JSON.
    for (auto const* response : { R"({"out_trade_no":"A1","total_amount":"0.01"})", R"({"out_trade_no":"A1","total_amount":0.01,"result_status":"9000"})",
             R"(["A1","0.01","9000"])", "not json" }) {
        SCOPED_TRACE(response);
        EXPECT_TRUE(verifier.verifies(*alixpay::signedResultText(response, "test")));
        EXPECT_FALSE(verifier.signedTerms(*alixpay::signedResultText(response, "test")));
    }
    // Well-formed terms signed with the other key give nothing, so terms are never read from an
    // unverified text.
    EXPECT_FALSE(verifier.signedTerms(*alixpay::signedResultText(named, "other")));
}

// An order names its terms among its form fields or inside its "biz_content" JSON.
TEST(ResultVerifier, AnOrderNamesItsTradeNumberAndAmountInItsFormOrItsContent)
{
    using alixpay::AlixPayOrderTerms;
    // The second order hides its terms in percent-encoded biz_content beside unrelated fields, and
    // %20 becomes the space in "B 2". A missing amount, an empty trade number, neither field
    // present and an empty order each give nullopt.
    struct Case {
        char const* order;
        std::optional<AlixPayOrderTerms> terms;
    } const cases[] = {
        { "out_trade_no=A1&total_amount=0.01", AlixPayOrderTerms { "A1", "0.01" } },
        { "app_id=1&biz_content=%7B%22out_trade_no%22%3A%22B%202%22%2C%22total_amount%22%3A%225.00%22%7D&sign=x",
            AlixPayOrderTerms { "B 2", "5.00" } },
        { "out_trade_no=A1", std::nullopt },
        { "out_trade_no=&total_amount=0.01", std::nullopt },
        { "order=1", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(alixpay::alixPayOrderTerms(c.order), c.terms) << c.order;
}

}
