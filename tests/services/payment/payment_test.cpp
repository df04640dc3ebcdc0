/*
 * Exercises the Payment plugin's alipay channel against a simulated AlixPay package. Each test
 * starts an app whose Info dictionary declares URL types, whose settings carry a help URL and
 * optionally a public key, and whose feature names the channel class. getChannels: must run before
 * a request finds the channel. A result comes back either through the package's callback, on its
 * own thread and answered on a main-loop turn, or through a return URL opened on the application,
 * which the test delegate hands to the engine. Tests check what each callback id hears, which
 * orders the package received, how results verify against the key, and what the log holds.
 */
#include "platform/alixpay/alix_pay_sdk.h"
#include "platform/alixpay/alix_pay_signing.h"
#include "platform/dispatch/background_work.h"
#include "platform/foundation/json.h"
#include "platform/foundation/ns_url.h"
#include "platform/foundation/percent_coding.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "platform/uikit/ui_application.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/engine/tmb_core_sys_event.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "services/register_services_classes.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using alixpay::AlixPaySDK;
using alixpay::AlixPayVia;
// Hands opened URLs to the engine, as the app's shell does.
class PaymentTestURLDelegate : public NSObject {
    // Registered so the fixture can make an instance and set it as the application's delegate.
    OBJC_CLASS(PaymentTestURLDelegate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<PaymentTestURLDelegate>& b)
    {
        // Binds the selector the application calls when a URL opens. simulateOpenURL in the tests
        // reaches the engine through this method.
        b.method("application:openURL:options:", &PaymentTestURLDelegate::openURL);
    }
    bool openURL(Ref<uikit::UIApplication>, Ref<foundation::NSURL> url, Ref<foundation::NSDictionary>)
    {
        // The engine's report on whether it handled the URL becomes the delegate's result.
        return TMBCore::handleSysEvent(TMBCoreSysEventOpenURL, url);
    }
};
OBJC_DEFINE_CLASS(PaymentTestURLDelegate)

namespace paytest {

using foundation::Value;

// The dereference assumes the text parses; only this file's literals are passed in.
Value json(std::string_view text) { return *foundation::parseJson(text); }

// Appears as the url of an error answer that carries the package's own status, as in the 6001
// case.
constexpr char kHelpURL[] = "https://help.example/sdk-errors";
constexpr char kPaidText[] = "{\"trade_no\":\"T1\",\"total_amount\":\"0.01\"}";
// An order as a merchant's server writes it, and what the provider signs of it when paid.
constexpr char kOrder[] = "out_trade_no=A1&total_amount=0.01";
// A second order with a different trade number and amount, so neither order's result can pass for
// the other's.
constexpr char kOtherOrder[] = "out_trade_no=B2&total_amount=5.00";

// The signed response the provider writes for an order's result.
std::string signedResponse(std::string const& tradeNumber, std::string const& amount, std::string const& status)
{
    // trade_no is always T1. Only the order's number, amount and status vary, and those are what
    // the refused-URL cases change one at a time.
    return foundation::writeJson(Value::dictionary({ { "out_trade_no", tradeNumber }, { "result_status", status }, { "total_amount", amount },
        { "trade_no", "T1" } }));
}

Value alixpayTypes(char const* name = "AlixPay")
{
    // One URL type named `name` with the single scheme vexapay. That scheme is what the package
    // receives with each order.
    return Value::dictionary({ { "CFBundleURLTypes",
        Value::array({ Value::dictionary({ { "CFBundleURLName", name }, { "CFBundleURLSchemes", Value::array({ "vexapay" }) } }) }) } });
}

Value settingsWithKey(char const* key)
{
    // Without a key only the help URL is set, and results are then accepted unverified.
    auto settings = Value::dictionary({ { "alixpayHelpURL", kHelpURL } });
    if (key)
        settings = Value::dictionary({ { "alixpayHelpURL", kHelpURL }, { "alixpayPublicKey", key } });
    return settings;
}

alixpay::AlixPayBehaviour behaviour(char const* status, char const* memo, AlixPayVia via, char const* signWith = "test")
{
    alixpay::AlixPayBehaviour b;
    // The package's result holds a status, a memo and the paid text. After 0.5 clock seconds it
    // ends by `via`, signing with the key named by signWith; an empty name leaves it unsigned.
    b.result = Value::Dictionary { { "resultStatus", status }, { "memo", memo }, { "result", kPaidText } };
    b.via = via;
    b.after = 0.5;
    b.signWith = signWith;
    return b;
}

class PaymentTest : public testsupport::FreshProcessFixture {
protected:
    // Registers the service classes and installs the URL delegate before each test's app exists.
    PaymentTest()
    {
        services::registerServicesClasses();
        objc::registerClass<PaymentTestURLDelegate>();
        uikit::UIApplication::sharedApplication()->setDelegate(objc::make<PaymentTestURLDelegate>());
    }
    // Removes the delegate, so no later test finds the application pointing at this one.
    ~PaymentTest() override { uikit::UIApplication::sharedApplication()->setDelegate(nullptr); }

    // The defaults declare the AlixPay type, set the key "test" that the behaviours sign with by
    // default, and map alipay to TGAlixPay. A null extends leaves the Payment feature out.
    runtime::testing::TestApp& start(Value info = alixpayTypes(), Value settings = settingsWithKey("test"),
        Value extends = json(R"({"alipay": "TGAlixPay"})"))
    {
        Value features = Value::dictionary({});
        if (!extends.isNull())
            features = Value::dictionary({ { "Payment", Value::dictionary({ { "extends", extends } }) } });
        // The previous app goes first, so two apps never exist at once.
        m_app.reset();
        m_app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
            .plugins = { { "Payment", "TGPlatbyManager" } },
            .features = std::move(features),
            .settings = std::move(settings),
            .info = std::move(info),
        });
        return *m_app;
    }

    void call(std::string const& action, Value arguments)
    {
        ASSERT_TRUE(m_app->exec(*m_app->mainFrame(), "Payment", action, std::move(arguments)));
    }

    // The answer arrives later under `callbackId`, once the package ends the order.
    void pay(std::string const& callbackId, Value order = kOrder)
    {
        call("request", Value::array({ "alipay", std::move(order), callbackId }));
    }

    // Lets the package end what it ends within `seconds`, its own thread's callbacks included.
    void settle(double seconds = 1)
    {
        loop.advance(seconds);
        // After the clock lets behaviours fire, background work and the main loop are drained
        // twice. This finishes a callback posted from the package's thread, and any work its
        // main-loop turn starts in turn.
        dispatch::waitForBackgroundWork();
        m_app->runUntilIdle();
        dispatch::waitForBackgroundWork();
        m_app->runUntilIdle();
    }

    void openURL(std::string const& url)
    {
        // Goes through the application and its delegate, then runs the main loop so any answer is
        // recorded.
        uikit::UIApplication::sharedApplication()->simulateOpenURL(foundation::NSURL::URLWithString(url));
        m_app->runUntilIdle();
    }

    std::vector<runtime::testing::BridgeRecorder::Result> answers(std::string const& callbackId)
    {
        return m_app->recorder().resultsFor(m_app->mainFrame()->frameID(), callbackId);
    }

    std::unique_ptr<runtime::testing::TestApp> m_app;
};

// The exact success answer: the channel, the provider's whole result as JSON (its signed
// response naming the order), the memo.
void expectPaid(runtime::testing::BridgeRecorder::Result const& heard, std::string const& memo = "", std::string const& tradeNumber = "A1",
    std::string const& amount = "0.01")
{
    // On failure, the whole value heard is printed.
    ASSERT_EQ(heard.status(), 1) << foundation::writeJson(heard.value);
    auto const& message = heard.message();
    ASSERT_TRUE(message.isDictionary());
    // Exactly three keys, so an error field such as url must not appear.
    EXPECT_EQ(message.asDictionary().size(), 3u);
    EXPECT_EQ(message["channel"], Value("alipay"));
    EXPECT_EQ(message["description"], Value(memo));
    // rawdata is JSON text of the package's result. Its result field is JSON text again, and that
    // text's response field is the signed response, so reaching it takes three parses.
    auto raw = foundation::parseJson(message["rawdata"].asString());
    ASSERT_TRUE(raw && raw->isDictionary());
    EXPECT_EQ((*raw)["resultStatus"], Value("9000"));
    auto signedText = foundation::parseJson((*raw)["result"].asString());
    ASSERT_TRUE(signedText);
    auto response = foundation::parseJson((*signedText)["response"].asString());
    ASSERT_TRUE(response);
    // Compared parsed, so key order in the text does not matter.
    EXPECT_EQ(*response, *foundation::parseJson(signedResponse(tradeNumber, amount, "9000")));
}

TEST_F(PaymentTest, ListsExactlyTheMobileChannel)
{
    start();
    call("getChannels", Value::array({ "cb" }));
    ASSERT_EQ(answers("cb").size(), 1u);
    // Exactly one channel, under id alipay, with its description compared as given.
    EXPECT_EQ(answers("cb")[0].message(), json(R"([{"description": "支付宝", "id": "alipay", "serviceReady": true}])"));
}

TEST_F(PaymentTest, ListsNothingWithoutThePaymentFeatureAndSkipsForeignClasses)
{
    struct Case {
        char const* name;
        Value extends;
    } const cases[] = {
        { "no feature", Value() },
        { "absent and foreign classes", json(R"({"gone": "NoSuchPayClass", "foreign": "TGPlatbyManager", "n": 3})") },
    };
    // A missing feature, a class that does not exist, the manager's own class and a non-text entry
    // all leave the list empty.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        start(alixpayTypes(), settingsWithKey("test"), c.extends);
        call("getChannels", Value::array({ "cb" }));
        ASSERT_EQ(answers("cb").size(), 1u);
        EXPECT_EQ(answers("cb")[0].message(), json("[]"));
    }
}

TEST_F(PaymentTest, ActionsFindNoChannelBeforeTheListOrForAnUnknownId)
{
    start();
    // Asked before getChannels:, even the known id finds no channel.
    pay("before");
    call("getChannels", Value::array({ "cb" }));
    // After the list exists, an unknown id and a non-text id both fail the same way, as do
    // requestOrder and addRequestListener.
    call("request", Value::array({ "wallet", "order=1", "unknown" }));
    call("request", Value::array({ 7, "order=1", "notText" }));
    call("requestOrder", Value::array({ "wallet", "order" }));
    call("addRequestListener", Value::array({ "wallet", "listener" }));
    for (auto const* id : { "before", "unknown", "notText", "order", "listener" }) {
        SCOPED_TRACE(id);
        ASSERT_EQ(answers(id).size(), 1u);
        // Each failure answers with status 2 and code -3.
        EXPECT_EQ(answers(id)[0].status(), 2);
        EXPECT_EQ(answers(id)[0].message()["code"], Value(-3));
    }
    // The synchronous call runs, but its answer is undefined.
    auto receipt = m_app->execSync(*m_app->mainFrame(), "Payment", "appStoreReceipt", Value::array({ "alipay" }));
    ASSERT_TRUE(receipt);
    EXPECT_FALSE(*receipt);
}

// One payment in each situation: what its callback hears and what the package was asked.
TEST_F(PaymentTest, PaymentsAnswerAsTheirSituationSays)
{
    struct Case {
        char const* situation;
        Value info;
        char const* key;
        alixpay::AlixPayBehaviour behaviour;
        Value order;
        // "paid", "none", or the error answer's JSON.
        char const* expected;
    };
    // Two types named alixpay, the first with no schemes. Only the first matching type counts, so
    // the later scheme is never used.
    Value const firstHasNoScheme = json(R"({"CFBundleURLTypes": [
        {"CFBundleURLName": "alixpay", "CFBundleURLSchemes": []},
        {"CFBundleURLName": "alixpay", "CFBundleURLSchemes": ["later"]}]})");
    // A type with another name does not count, whatever its scheme.
    Value const otherTypesOnly = json(R"({"CFBundleURLTypes": [{"CFBundleURLName": "wallet", "CFBundleURLSchemes": ["w"]}]})");
    // A missing scheme gives -7. An order that is not text gets no answer. With a key set, a 9000
    // result must verify, failing with -8 and either the signature message or, when unsigned, the
    // memo; without a key it is paid unverified. Other statuses carry their code, memo and help
    // URL. Either channel pays, answering once even when both arrive, and a package that never
    // ends leaves the callback silent.
    Case const cases[] = {
        { "a type named AlixPay, verified", alixpayTypes("AlixPay"), "test", behaviour("9000", "", AlixPayVia::callback), kOrder, "paid" },
        { "the first alixpay type has no scheme", firstHasNoScheme, "test", behaviour("9000", "", AlixPayVia::callback), kOrder,
            R"({"code": -7, "message": "The app declares no \"alixpay\" URL scheme"})" },
        { "no alixpay type", otherTypesOnly, "test", behaviour("9000", "", AlixPayVia::callback), kOrder,
            R"({"code": -7, "message": "The app declares no \"alixpay\" URL scheme"})" },
        { "no URL types at all", Value::dictionary({}), "test", behaviour("9000", "", AlixPayVia::callback), kOrder,
            R"({"code": -7, "message": "The app declares no \"alixpay\" URL scheme"})" },
        { "an order that is not text", alixpayTypes(), "test", behaviour("9000", "", AlixPayVia::callback), Value(12), "none" },
        { "9000 signed with another key", alixpayTypes(), "test", behaviour("9000", "", AlixPayVia::callback, "other"), kOrder,
            R"({"code": -8, "message": "The payment result's signature does not verify"})" },
        { "9000 unsigned under a key", alixpayTypes(), "test", behaviour("9000", "done", AlixPayVia::callback, ""), kOrder,
            R"({"code": -8, "message": "done"})" },
        { "9000 with no key configured", alixpayTypes(), nullptr, behaviour("9000", "", AlixPayVia::callback, "other"), kOrder, "paid" },
        { "6001 with its memo", alixpayTypes(), "test", behaviour("6001", "用户中途取消", AlixPayVia::callback), kOrder,
            R"({"code": 6001, "message": "用户中途取消", "url": "https://help.example/sdk-errors"})" },
        { "through the return URL", alixpayTypes(), "test", behaviour("9000", "", AlixPayVia::url), kOrder, "paid" },
        { "callback and URL both", alixpayTypes(), "test", behaviour("9000", "", AlixPayVia::both), kOrder, "paid" },
        { "never ended", alixpayTypes(), "test", behaviour("9000", "", AlixPayVia::never), kOrder, "none" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.situation);
        // Clears the package's orders and behaviour, so every case counts orders from zero.
        AlixPaySDK::reset();
        start(c.info, settingsWithKey(c.key));
        AlixPaySDK::defaultService().setBehaviour(c.behaviour);
        call("getChannels", Value::array({ "list" }));
        pay("cb", c.order);
        settle();
        auto heard = answers("cb");
        std::string const expected = c.expected;
        // The orders the package was actually given, checked against each expectation.
        auto const ordered = AlixPaySDK::defaultService().orders();
        if (expected == "paid") {
            ASSERT_EQ(heard.size(), 1u);
            expectPaid(heard[0]);
            ASSERT_EQ(ordered.size(), 1u);
            EXPECT_EQ(ordered[0].order, kOrder);
            EXPECT_EQ(ordered[0].scheme, "vexapay");
        } else if (expected == "none") {
            EXPECT_TRUE(heard.empty());
        } else {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0].status(), 2);
            EXPECT_EQ(heard[0].message(), json(expected));
        }
        // When the scheme check fails, the package must not have been given the order at all.
        if (c.order.isString() && heard.size() == 1 && heard[0].message()["code"] == Value(-7))
            EXPECT_TRUE(ordered.empty());
    }
}

TEST_F(PaymentTest, TwoPaymentsAreEachAnsweredWithTheirOwnResult)
{
    AlixPaySDK::reset();
    start();
    // Orders never end on their own here, so the test ends each by hand, in the order it picks.
    AlixPaySDK::defaultService().setBehaviour(behaviour("9000", "", AlixPayVia::never));
    call("getChannels", Value::array({ "list" }));
    pay("first", kOrder);
    pay("second", kOtherOrder);
    auto& package = AlixPaySDK::defaultService();
    package.finishOrder(0, behaviour("6001", "cancelled", AlixPayVia::never).result, AlixPayVia::callback);
    settle(0);
    package.finishOrder(1, behaviour("9000", "", AlixPayVia::never).result, AlixPayVia::callback);
    // The first payment's result again finds no payment under way.
    package.finishOrder(0, behaviour("9000", "", AlixPayVia::never).result, AlixPayVia::callback);
    settle(0);
    // The repeated result for order 0 leaves the first payment with its single cancelled answer.
    ASSERT_EQ(answers("first").size(), 1u);
    EXPECT_EQ(answers("first")[0].message()["code"], Value(6001));
    ASSERT_EQ(answers("second").size(), 1u);
    expectPaid(answers("second")[0], "", "B2", "5.00");
}

TEST_F(PaymentTest, ReturnURLsCountOnlyForTheAppsSchemeAndTheSafepayHost)
{
    AlixPaySDK::reset();
    start();
    AlixPaySDK::defaultService().setBehaviour(behaviour("9000", "", AlixPayVia::never));
    call("getChannels", Value::array({ "list" }));
    auto result = behaviour("9000", "", AlixPayVia::never).result;
    // A result signed under the test key for A1, so this URL would pay the request below if it
    // were accepted.
    result.set("result", *alixpay::signedResultText(signedResponse("A1", "0.01", "9000"), "test"));

    // No payment under way: nothing is answered, and a later payment is not taken by it.
    openURL(AlixPaySDK::returnURL("vexapay", result));
    pay("cb");
    for (auto const* url : { "otherapp://safepay/?", "vexapay://elsewhere/?" }) {
        SCOPED_TRACE(url);
        auto text = AlixPaySDK::returnURL("vexapay", result);
        text.replace(0, std::string_view("vexapay://safepay/?").size(), url);
        openURL(text);
        EXPECT_TRUE(answers("cb").empty());
    }
    // The scheme matches ignoring case.
    openURL(AlixPaySDK::returnURL("VexaPay", result));
    // The scheme differing only in case is accepted and pays the pending request.
    ASSERT_EQ(answers("cb").size(), 1u);
    expectPaid(answers("cb")[0]);
}

// Any app can open the return URL: only a result signed for the order under way, with the
// status it was signed with, settles it; anything else leaves it pending.
TEST_F(PaymentTest, AReturnURLSettlesOnlyThePaymentItsSignedResultNames)
{
    AlixPaySDK::reset();
    start();
    AlixPaySDK::defaultService().setBehaviour(behaviour("9000", "", AlixPayVia::never));
    call("getChannels", Value::array({ "list" }));
    // Builds a return URL whose outer status and memo are free, while its result text carries
    // `response` signed under the test key.
    auto const returned = [](std::string const& response, char const* status, char const* memo) {
        auto result = behaviour(status, memo, AlixPayVia::never).result;
        result.set("result", *alixpay::signedResultText(response, "test"));
        return AlixPaySDK::returnURL("vexapay", result);
    };
    pay("first", kOrder);
    // The first payment's own signed result, arriving by URL, pays it.
    openURL(returned(signedResponse("A1", "0.01", "9000"), "9000", ""));
    ASSERT_EQ(answers("first").size(), 1u);
    expectPaid(answers("first")[0]);

    pay("second", kOtherOrder);
    struct Case {
        char const* name;
        std::string url;
    } const refused[] = {
        { "the first order's result, its memo changed", returned(signedResponse("A1", "0.01", "9000"), "9000", "paid for B2") },
        { "the order's failure with its status changed", returned(signedResponse("B2", "5.00", "6001"), "9000", "") },
        { "the order's trade number with another amount", returned(signedResponse("B2", "0.01", "9000"), "9000", "") },
        { "a result signed with another key", [] {
             auto result = behaviour("9000", "", AlixPayVia::never).result;
             result.set("result", *alixpay::signedResultText(signedResponse("B2", "5.00", "9000"), "other"));
             return AlixPaySDK::returnURL("vexapay", result);
         }() },
        { "an unsigned failure", [] {
             auto result = behaviour("6001", "", AlixPayVia::never).result;
             result.set("result", "");
             return AlixPaySDK::returnURL("vexapay", result);
         }() },
    };
    // Each refused URL leaves the second payment unanswered and logs a line containing "refused".
    // The memo, the outer status, the amount, the key and a missing signature each fail alone.
    for (auto const& c : refused) {
        SCOPED_TRACE(c.name);
        foundation::SystemLog::clear();
        openURL(c.url);
        EXPECT_TRUE(answers("second").empty());
        auto const lines = foundation::SystemLog::lines();
        EXPECT_TRUE(std::ranges::any_of(lines, [](auto const& line) { return line.text.find("refused") != std::string::npos; }));
    }
    // The payment stayed pending: its own result still settles it, once.
    openURL(returned(signedResponse("B2", "5.00", "9000"), "9000", "done"));
    ASSERT_EQ(answers("second").size(), 1u);
    expectPaid(answers("second")[0], "done", "B2", "5.00");
    // With no payment under way the same URL is refused.
    foundation::SystemLog::clear();
    openURL(returned(signedResponse("B2", "5.00", "9000"), "9000", "done"));
    // Neither payment gets a second answer.
    EXPECT_EQ(answers("second").size(), 1u);
    EXPECT_EQ(answers("first").size(), 1u);
    EXPECT_TRUE(std::ranges::any_of(foundation::SystemLog::lines(), [](auto const& line) { return line.text.find("refused") != std::string::npos; }));
}

// The stand-in's reopened return URL (as the simulated device plays it) is refused the same
// way; the payment's own result still answers it.
TEST_F(PaymentTest, AnEarlierOrdersReturnURLReopenedLeavesThePaymentUnderWayPending)
{
    AlixPaySDK::reset();
    start();
    alixpay::AlixPayBehaviour first = behaviour("9000", "", AlixPayVia::callback);
    alixpay::AlixPayBehaviour second = behaviour("9000", "", AlixPayVia::never);
    // Another app reopens the first order's return URL while the second is under way.
    second.reopen = { alixpay::AlixPayReopen { 0.1, 1, Value::Dictionary { { "memo", "paid for B2" } } } };
    // Per-order behaviours in request order: the first ends by callback, the second never ends on
    // its own.
    AlixPaySDK::defaultService().setOrderBehaviours({ first, second });
    call("getChannels", Value::array({ "list" }));
    pay("first", kOrder);
    settle();
    ASSERT_EQ(answers("first").size(), 1u);
    pay("second", kOtherOrder);
    settle();
    // The reopened URL with the first order's result must not settle the second payment.
    EXPECT_TRUE(answers("second").empty());
    // Ending the second order by hand then pays it with its own result.
    AlixPaySDK::defaultService().finishOrder(1, behaviour("9000", "", AlixPayVia::never).result, AlixPayVia::callback);
    settle(0);
    ASSERT_EQ(answers("second").size(), 1u);
    expectPaid(answers("second")[0], "", "B2", "5.00");
}

// A return URL's status is any app's number: past the range it saturates.
TEST_F(PaymentTest, AReturnURLsStatusOutOfRangeSaturates)
{
    // 1e300 lies far outside a signed 64-bit integer, so the code saturates at
    // 9223372036854775807, which as a double is 2^63. -1e300 becomes -2^63.
    struct Case {
        double status;
        double code;
    } const cases[] = { { 1e300, 9223372036854775807.0 }, { -1e300, -9223372036854775808.0 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.status);
        AlixPaySDK::reset();
        // No key, so the URL's unsigned result is taken as it stands and its status becomes the
        // error code.
        start(alixpayTypes(), settingsWithKey(nullptr));
        AlixPaySDK::defaultService().setBehaviour(behaviour("9000", "", AlixPayVia::never));
        call("getChannels", Value::array({ "list" }));
        pay("cb");
        // The return URL is built by hand: the result dictionary as JSON, percent-encoded, after
        // the safepay prefix.
        openURL("vexapay://safepay/?" + foundation::percentEncoded(foundation::writeJson(Value::dictionary({ { "resultStatus", c.status }, { "memo", "x" } })), ""));
        ASSERT_EQ(answers("cb").size(), 1u);
        EXPECT_EQ(answers("cb")[0].message()["code"].asDouble(), c.code);
    }
}

TEST_F(PaymentTest, ACallbackFromThePackagesThreadIsAnsweredOnTheMainThread)
{
    AlixPaySDK::reset();
    start();
    AlixPaySDK::defaultService().setBehaviour(behaviour("9000", "", AlixPayVia::never));
    call("getChannels", Value::array({ "list" }));
    pay("cb");
    // Ending by callback calls back from the package's own thread.
    AlixPaySDK::defaultService().finishOrder(0, behaviour("9000", "", AlixPayVia::never).result, AlixPayVia::callback);
    // The package's thread has called back, but the channel answers on a turn of the main loop.
    dispatch::waitForBackgroundWork();
    EXPECT_TRUE(answers("cb").empty());
    // The main-loop turn is what delivers the answer.
    m_app->runUntilIdle();
    ASSERT_EQ(answers("cb").size(), 1u);
    expectPaid(answers("cb")[0]);
}

TEST_F(PaymentTest, TheLogHoldsStatusesOnlyAndSaysOnceThatResultsAreUnverified)
{
    AlixPaySDK::reset();
    foundation::SystemLog::clear();
    // No key, so every result is unverified. Both payments end by callback within settle().
    start(alixpayTypes(), settingsWithKey(nullptr));
    AlixPaySDK::defaultService().setBehaviour(behaviour("9000", "", AlixPayVia::callback));
    call("getChannels", Value::array({ "list" }));
    pay("a");
    pay("b");
    settle();
    ASSERT_EQ(answers("b").size(), 1u);
    int unverified = 0;
    int statuses = 0;
    for (auto const& line : foundation::SystemLog::lines()) {
        // No line may hold the trade_no field or anything containing "sign", so signed text stays
        // out of the log.
        EXPECT_EQ(line.text.find("trade_no"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("sign"), std::string::npos) << line.text;
        unverified += line.text.find("unverified") != std::string::npos;
        statuses += line.text == "alixpay result status = 9000";
    }
    // The unverified notice appears once for the run, while each payment logs its own status line.
    EXPECT_EQ(unverified, 1);
    EXPECT_EQ(statuses, 2);
}

}
