/*
 * Checks how plugin results become the JSON a page receives, and how TGPlugin's result shortcuts
 * fill it in. A parameterized suite builds each kind of TMBPluginResult and compares its parsed
 * JSON with a status, message and keepCallback dictionary built by result(). ResultSenders then
 * sends through the "rec" plugin of a running test app and reads back what the recorder saw. It
 * covers error texts, nested results, other frames and background threads.
 */
#include "platform/foundation/json.h"
#include "platform/foundation/ns_error.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/plugin/tmb_plugin_result.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using foundation::Value;

// Parses JSON text. On failure it reports the text and returns an empty Value, so the comparison
// fails rather than crashing.
Value parsed(std::string const& json)
{
    auto value = foundation::parseJson(json);
    EXPECT_TRUE(value) << json;
    return value ? value.value() : Value();
}

// name labels the test instance, make builds the result afresh on each run, and expected is the
// parsed JSON it should give.
struct ResultCase {
    char const* name;
    std::function<Ref<TMBPluginResult>()> make;
    Value expected;
};

class PluginResultJSON : public ::testing::TestWithParam<ResultCase> { };

TEST_P(PluginResultJSON, CarriesStatusMessageAndKeepCallback)
{
    EXPECT_EQ(parsed(GetParam().make()->toJSONString()), GetParam().expected);
}

// The expected shape: status 1 for OK and 2 for error throughout, message as the payload, and
// keepCallback false unless asked for.
Value result(int status, Value message, bool keep = false)
{
    return Value::dictionary({ { "status", status }, { "message", std::move(message) }, { "keepCallback", keep } });
}

INSTANTIATE_TEST_SUITE_P(Kinds, PluginResultJSON, ::testing::Values(
    ResultCase { "dictionary", [] { return TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, Value::dictionary({ { "a", 1 } })); },
        result(1, Value::dictionary({ { "a", 1 } })) },
    ResultCase { "array", [] { return TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, Value::array({ 1, "b" })); },
        result(1, Value::array({ 1, "b" })) },
    ResultCase { "string", [] { return TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, "text"); }, result(1, "text") },
    ResultCase { "int", [] { return TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, 3); }, result(1, 3) },
    ResultCase { "double", [] { return TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, 0.25); }, result(1, 0.25) },
    ResultCase { "none", [] { return TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK); }, result(1, nullptr) },
    ResultCase { "error object", [] { return TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, TMBErrorObject { -3, "nope" }); },
        result(2, Value::dictionary({ { "code", -3 }, { "message", "nope" } })) },
    ResultCase { "error code only", [] { return TMBPluginResult::resultWithStatus(TMBPluginResultStatusError, TMBErrorObject { 5, std::nullopt }); },
        result(2, Value::dictionary({ { "code", 5 } })) },
    ResultCase { "kept", [] {
        // keepCallback is set after construction and shows as true in the JSON.
        auto kept = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, "tick");
        kept->setKeepCallback(true);
        return kept;
    }, result(1, "tick", true) }),
    [](auto const& info) {
        // Test names cannot hold spaces, so "error object" becomes error_object.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

class ResultSenders : public RuntimeFixture {
protected:
    Ref<TGPlugin> plugin(TMBCoreAppFrame& frame)
    {
        // pluginNamed makes the plugin if needed. A failure is reported and yields null.
        auto made = frame.pluginHost().pluginNamed("rec");
        EXPECT_TRUE(made);
        return made ? objc::ref_cast<TGPlugin>(made.value()) : nullptr;
    }

    // The value of the newest recorded result, so each check looks at what the call just before it
    // sent.
    Value lastResult() { return app->recorder().results().back().value; }
};

TEST_F(ResultSenders, ShortcutsSendTheResultsTheyName)
{
    startApp("");
    auto rec = plugin(*app->mainFrame());

    // Every shortcut here sends to callback "c" of the main frame, which the loop at the end
    // confirms.
    rec->toSucessCallback("c", std::int64_t { 9 });
    EXPECT_EQ(lastResult(), result(1, 9));
    rec->toSucessCallback("c", std::string("s"));
    EXPECT_EQ(lastResult(), result(1, "s"));
    rec->toSucessCallback("c", Value::Array { 1, 2 });
    EXPECT_EQ(lastResult(), result(1, Value::array({ 1, 2 })));
    rec->toSucessCallback("c", Value::Dictionary { { "k", "v" } }, true);
    EXPECT_EQ(lastResult(), result(1, Value::dictionary({ { "k", "v" } }), true));
    // Given only a code, the sender fills in the message that belongs to that code.
    rec->toErrorCallback("c", -2);
    EXPECT_EQ(lastResult(), result(2, Value::dictionary({ { "code", -2 }, { "message", "The user cancelled the operation" } })));
    rec->toErrorCallback("c", 7);
    EXPECT_EQ(lastResult(), result(2, Value::dictionary({ { "code", 7 }, { "message", "seven went wrong" } })));
    rec->toErrorCallback("c", 12, "own text");
    EXPECT_EQ(lastResult(), result(2, Value::dictionary({ { "code", 12 }, { "message", "own text" } })));
    auto error = foundation::NSError::create({ "SomeDomain", 404, "not there" });
    rec->toErrorCallback("c", error.get());
    EXPECT_EQ(lastResult(), result(2, Value::dictionary({ { "code", 404 }, { "message", "not there" } })));
    // JSON text passed for the result is parsed into a nested value under "result", and the
    // trailing true keeps the callback open.
    rec->toErrorCallback("c", -1501, "no address", R"({"status":1,"message":{"lat":1}})", true);
    EXPECT_EQ(lastResult(), result(2, Value::dictionary({ { "code", -1501 }, { "message", "no address" },
        { "result", Value::dictionary({ { "status", 1 }, { "message", Value::dictionary({ { "lat", 1 } }) } }) } }), true));
    // Text that is not JSON is carried as a plain string under "result".
    rec->toErrorCallback("c", 3, "text", "not json", false);
    EXPECT_EQ(lastResult(), result(2, Value::dictionary({ { "code", 3 }, { "message", "text" }, { "result", "not json" } })));
    // A bool as third argument keeps the callback open and leaves the message exactly as given.
    rec->toErrorCallback("c", 1001, "a provider's own", true);
    EXPECT_EQ(lastResult(), result(2, Value::dictionary({ { "code", 1001 }, { "message", "a provider's own" } }), true));
    // An outside package's code passes as it stands, with the help address once one is set.
    rec->toErrorCallback("c", TMBSDKError { 6001 }, "cancelled");
    EXPECT_EQ(lastResult(), result(2, Value::dictionary({ { "code", 6001 }, { "message", "cancelled" } })));
    // Once an address is set, it is added as "url" to SDK errors, and an empty message stays
    // empty.
    rec->setSdkErrorURL("https://help.example/codes");
    rec->toErrorCallback("c", TMBSDKError { 4000 }, "");
    EXPECT_EQ(lastResult(), result(2, Value::dictionary({ { "code", 4000 }, { "message", "" }, { "url", "https://help.example/codes" } })));

    for (auto const& sent : app->recorder().results()) {
        EXPECT_EQ(sent.frameID, app->mainFrame()->frameID());
        EXPECT_EQ(sent.callbackId, "c");
    }
}

TEST_F(ResultSenders, InWebviewFormsReachTheNamedFrame)
{
    startApp("");
    // The page records every message its callback gets and exposes the callback id it registered.
    auto other = app->openFrame(R"JS(
        var got = [];
        var id = vexa.bridge.callbackId(function (m) { got.push(m); }, null);
    )JS", "other");
    std::string const id = pageValue("id", other.get()).asString();
    auto rec = plugin(*app->mainFrame());

    // The frame id argument sends to other rather than to the plugin's main frame.
    rec->toSucessCallback(id, "other", Value::Dictionary { { "to", "other" } }, true);
    // toCallback takes JSON text that is already made.
    rec->toCallback(id, TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, "plain")->toJSONString(), "other");
    // Delivery into the page happens on the loop, so the loop is drained before got is read.
    app->runUntilIdle();

    EXPECT_EQ(pageValue("got", other.get()), Value::array({ Value::dictionary({ { "to", "other" } }), "plain" }));
    EXPECT_EQ(app->recorder().resultsFor("other", id).size(), 2u);
}

TEST_F(ResultSenders, ResultsSentFromAnotherThreadArriveOnTheMainLoop)
{
    startApp("var got = null; var id = vexa.bridge.callbackId(function (m) { got = m; }, null);");
    auto rec = plugin(*app->mainFrame());
    std::string const id = pageValue("id").asString();

    // Sent from a background task. runUntil waits until the recorder holds the result, then the
    // loop is drained so the page's callback runs.
    TMBCore::runInBackgroudConcurrent([rec, id] { rec->toSucessCallback(id, std::string("from afar")); });
    runUntil([&] { return app->recorder().results().size() == 1; });
    app->runUntilIdle();

    EXPECT_EQ(pageValue("got"), Value("from afar"));
}

TEST_F(ResultSenders, BaseErrorTextsCoverTheSharedCodes)
{
    startApp("");
    auto rec = plugin(*app->mainFrame());
    // Each shared code must map to text of its own rather than to the text given to an unlisted
    // code such as 123456.
    for (std::int64_t code : { -1, -2, -3, -4, -5, -10, -100 })
        EXPECT_NE(rec->errorMsgWithCode(code), rec->errorMsgWithCode(123456)) << code;
}

}
