#include "runtime/app/tmb_core_app.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;

// The page keeps [tag, 'ok' or 'fail', payload] in "received" in delivery order. "stream" expects
// several results. "fail" passes 7, and the expected failure payload carries that code. "raw" is
// answered synchronously by execSync.
constexpr char kPage[] = R"JS(
var received = [];
function listen(tag) {
    return vexa.bridge.callbackId(function (m) { received.push([tag, 'ok', m]); },
                                  function (e) { received.push([tag, 'fail', e]); });
}
var streamId = listen('stream');
vexa.bridge.exec('rec', 'stream', [streamId]);
var failId = listen('fail');
vexa.bridge.exec('rec', 'fail', [failId, 7]);
var raw = vexa.bridge.execSync('rec', 'raw', ['string:abc']);
)JS";

using BridgeRoundTrip = RuntimeFixture;

// Drives the script bridge end to end with kPage. Callbacks come from vexa.bridge.callbackId;
// "rec" is called with exec (asynchronous) and execSync (synchronous). Checks cover page-side
// delivery, the host recorder, argument conversion, turn order, name coercion and the errors
// thrown into the page.
TEST_F(BridgeRoundTrip, PageReceivesKeptResultsThenTheFinalOneAndRawBytes)
{
    startApp(kPage);

    // Two kept dictionaries arrive in order, then the final "done"; the failure comes last.
    EXPECT_EQ(pageValue("received"), Value::array({
        Value::array({ "stream", "ok", Value::dictionary({ { "n", 1 } }) }),
        Value::array({ "stream", "ok", Value::dictionary({ { "n", 2 } }) }),
        Value::array({ "stream", "ok", "done" }),
        Value::array({ "fail", "fail", Value::dictionary({ { "code", 7 }, { "message", "seven went wrong" } }) }),
    }));
    EXPECT_EQ(pageValue("raw"), Value("string:abc"));
}

TEST_F(BridgeRoundTrip, HostRecordsEachResultPerFrameAndCallbackId)
{
    startApp(kPage);
    std::string const frameID = app->mainFrame()->frameID();
    std::string const streamId = pageValue("streamId").asString();

    auto const results = app->recorder().resultsFor(frameID, streamId);
    // The recorder holds all three stream results; only the last has keepCallback false.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].message(), Value::dictionary({ { "n", 1 } }));
    EXPECT_TRUE(results[0].keepCallback());
    EXPECT_TRUE(results[1].keepCallback());
    EXPECT_EQ(results[2].message(), Value("done"));
    EXPECT_FALSE(results[2].keepCallback());
    for (auto const& result : results)
        EXPECT_EQ(result.status(), TMBPluginResultStatusOK);

    auto const failures = app->recorder().resultsFor(frameID, pageValue("failId").asString());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].status(), TMBPluginResultStatusError);
}

TEST_F(BridgeRoundTrip, RegistrationEndsWithTheFirstResultWithoutKeepCallback)
{
    startApp(kPage);
    auto frame = app->mainFrame();
    std::string const streamId = pageValue("streamId").asString();

    // Arrives after the final result, so the registration is already gone. received stays at 4,
    // the 3 stream results plus 1 failure.
    frame->webEngine()->deliverResult(streamId, R"({"status":1,"message":"late","keepCallback":true})");
    // Gives any queued delivery its turn before the page is read.
    app->runUntilIdle();

    EXPECT_EQ(pageValue("received.length"), Value(4));
}

TEST_F(BridgeRoundTrip, ActionsSeeTheirArgumentsAndTheCallingFrame)
{
    startApp(R"JS(
        vexa.bridge.exec('rec', 'remember', [1, 2.5, true, 'x', null, {"k": [1]}]);
    )JS");
    auto method = RTRecordingPlugin::lastMethod();
    ASSERT_TRUE(method);

    EXPECT_TRUE(method->hasArguments());
    // Numbers, booleans, strings, null, objects and arrays keep their JSON shape; null becomes
    // nullptr.
    EXPECT_EQ(Value(method->arguments()), Value::array({ 1, 2.5, true, "x", nullptr, Value::dictionary({ { "k", Value::array({ 1 }) } }) }));
    // Index 6 is one past the six arguments and reads as an empty Value, not an error.
    EXPECT_EQ(method->getArgumentAtIndex(6), Value());
    EXPECT_EQ(method->htmlID(), app->mainFrame()->frameID());
}

TEST_F(BridgeRoundTrip, ACallWithoutAnArrayReachesTheActionWithoutArguments)
{
    startApp("vexa.bridge.exec('rec', 'remember');");
    auto method = RTRecordingPlugin::lastMethod();
    ASSERT_TRUE(method);

    EXPECT_FALSE(method->hasArguments());
    EXPECT_EQ(method->argumentCount(), 0u);
}

TEST_F(BridgeRoundTrip, ActionsRunOnALaterTurnThanTheScriptCall)
{
    startApp("");
    bool ranBeforeTheScriptEnded = false;
    Ref<NSObject> answer;
    // The callback runs when the script finishes evaluating. No recorded method then means the
    // action was queued for a later turn, which runUntilIdle runs.
    app->mainFrame()->webEngine()->evaluateJavaScript("vexa.bridge.exec('rec', 'remember', ['now']); 'called'",
        [&](Ref<NSObject> result, Ref<foundation::NSError>) {
            ranBeforeTheScriptEnded = RTRecordingPlugin::lastMethod() != nullptr;
            answer = std::move(result);
        });
    app->runUntilIdle();

    EXPECT_EQ(foundation::unbox(answer), Value("called"));
    EXPECT_FALSE(ranBeforeTheScriptEnded);
    ASSERT_TRUE(RTRecordingPlugin::lastMethod());
    EXPECT_EQ(RTRecordingPlugin::lastMethod()->getArgumentAtIndex(0), Value("now"));
}

TEST_F(BridgeRoundTrip, ASynchronousCallNamesItsPluginAndActionAsStringDoes)
{
    startApp("");

    // The plugin name is taken through toString. A Symbol action reads as "Symbol(sym)", and a
    // missing one as "undefined", in the error message.
    EXPECT_EQ(pageValue("vexa.bridge.execSync({ toString: function () { return 'rec'; } }, 'raw', ['string:named'])"), Value("string:named"));
    EXPECT_EQ(pageValue("(function () { try { vexa.bridge.execSync('rec', Symbol('sym'), []); } catch (e) { return e.message; } })()"),
        Value("unknown action 'rec.Symbol(sym)'"));
    EXPECT_EQ(pageValue("(function () { try { vexa.bridge.execSync('rec'); } catch (e) { return e.message; } })()"),
        Value("unknown action 'rec.undefined'"));
}

TEST_F(BridgeRoundTrip, WhatThrowsWhileASynchronousCallIsReadReachesThePageAndNothingIsCalled)
{
    startApp("");

    // An exception thrown while the argument array is read reaches the page.
    EXPECT_EQ(pageValue(R"JS((function () {
        var args = ['first'];
        Object.defineProperty(args, 0, { get: function () { throw new Error('getter failed'); } });
        try { vexa.bridge.execSync('rec', 'remember', args); return 'called'; } catch (e) { return e.message; }
    })())JS"), Value("getter failed"));
    // An exception thrown by the plugin name's toString also reaches the page.
    EXPECT_EQ(pageValue(R"JS((function () {
        try { vexa.bridge.execSync({ toString: function () { throw new Error('no name'); } }, 'remember', []); return 'called'; }
        catch (e) { return e.message; }
    })())JS"), Value("no name"));
    // Neither of the throwing calls above reached the action.
    EXPECT_FALSE(RTRecordingPlugin::lastMethod());

    // Arguments are read the way JSON.stringify reads them: toJSON receives its index "0", and
    // undefined inside an array becomes null.
    pageValue("vexa.bridge.execSync('rec', 'remember', [{ toJSON: function (key) { return 'as ' + key; } }, [undefined]])");
    ASSERT_TRUE(RTRecordingPlugin::lastMethod());
    EXPECT_EQ(Value(RTRecordingPlugin::lastMethod()->arguments()), Value::array({ "as 0", Value::array({ nullptr }) }));
}

TEST_F(BridgeRoundTrip, ASynchronousActionCalledThroughExecDoesNotRun)
{
    startApp("");

    // closeApp is synchronous, so exec refuses it. The thrown error is swallowed, and the app
    // still has its main frame.
    pageValue("(function () { try { vexa.bridge.exec('rec', 'closeApp', []); } catch (e) { } })()");
    app->runUntilIdle();

    EXPECT_TRUE(app->mainFrame());
}

// script runs inside a try; messagePart must occur in what it throws.
struct BadCall {
    char const* script;
    char const* messagePart;
};

class BridgeErrors : public BridgeRoundTrip, public ::testing::WithParamInterface<BadCall> { };

TEST_P(BridgeErrors, ThrowInThePageNamingWhatIsWrong)
{
    startApp("");
    // Returns "no error" when nothing throws, so a call that should fail but does not also fails
    // the find.
    std::string const script = std::string("(function () { try { ") + GetParam().script
        + "; return 'no error'; } catch (e) { return e.message; } })()";

    auto message = pageValue(script).asString();

    EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Cases, BridgeErrors, ::testing::Values(
    BadCall { "vexa.bridge.exec('nobody', 'x', [])", "unknown plugin 'nobody'" },
    BadCall { "vexa.bridge.execSync('nobody', 'x', [])", "unknown plugin 'nobody'" },
    BadCall { "vexa.bridge.exec('rec', 'missing', [])", "unknown action 'rec.missing'" },
    BadCall { "vexa.bridge.execSync('rec', 'missing', [])", "unknown action 'rec.missing'" },
    BadCall { "vexa.bridge.exec('rec', 'notAnAction', [])", "unknown action 'rec.notAnAction'" },
    BadCall { "vexa.bridge.exec('rec', 'raw', [vexa.bridge.callbackId(function () {})])",
        "'rec.raw' is synchronous: call it with execSync" },
    BadCall { "vexa.bridge.exec('bad', 'x', [])", "names no plugin class" },
    BadCall { "vexa.bridge.exec('ghost', 'x', [])", "names no plugin class" },
    BadCall { "vexa.bridge.execSync('rec', 'explode', [])", "exploded on purpose" }));

}
