/*
 * Tests the script engine behind a frame, with time kept by the fixture's loop. Evaluation answers
 * come only once the loop runs, and timers and intervals fire as the loop's clock is advanced.
 * Console lines and host exits reach the recorder, and values cross between host and page intact,
 * including text outside the basic plane. Each test starts an app with a launch script through
 * startApp, drives the engine through its frame's webEngine(), and reads results back with
 * pageValue or the app's recorder. The evaluation contract and the cleared-watch page script are
 * shared with the browser-engine tests, so both engines are held to the same expectations.
 */
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/system_log.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "runtime/web/tmb_web_engine.h"
#include "tests/runtime/support/runtime_fixture.h"
#include "tests/runtime/web/cleared_watch_page.h"
#include "tests/runtime/web/evaluation_contract.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;

using webtest::EvaluationCase;

// One test per EvaluationCase: INSTANTIATE_TEST_SUITE_P below expands the shared contract and
// names each test with evaluationCaseName.
class Evaluation : public RuntimeFixture, public ::testing::WithParamInterface<EvaluationCase> { };

TEST_P(Evaluation, AnswersTypedValuesAfterTheCallReturned)
{
    startApp(webtest::kEvaluationPageScript);
    bool answered = false;
    Ref<NSObject> result;
    Ref<foundation::NSError> error;

    // The callback captures locals by reference; this works because runUntilIdle drains the loop
    // before the test's locals go out of scope.
    app->mainFrame()->webEngine()->evaluateJavaScript(GetParam().script, [&](Ref<NSObject> r, Ref<foundation::NSError> e) {
        answered = true;
        result = std::move(r);
        error = std::move(e);
    });
    // Checked right after the call: the answer must not arrive synchronously inside
    // evaluateJavaScript, only on a later loop turn.
    EXPECT_FALSE(answered);
    loop.runUntilIdle();
    ASSERT_TRUE(answered);
    // Wording::embedded picks this engine's expectations for the case; the browser-engine suite
    // checks the same cases with Wording::own.
    webtest::expectEvaluationAnswer(GetParam(), result, error, webtest::Wording::embedded);
}

INSTANTIATE_TEST_SUITE_P(Contract, Evaluation, ::testing::ValuesIn(webtest::evaluationContract()), webtest::evaluationCaseName);

using WebEngine = RuntimeFixture;

// Evaluating the literal true yields an NSNumber not flagged as boolean, holding 1, so callers
// branching on isBoolean see a plain number.
TEST_F(WebEngine, BooleansComeBackAsNumbersNotAsBooleans)
{
    startApp("");
    auto answer = app->evaluate(*app->mainFrame(), "true");
    auto number = objc::ref_cast<foundation::NSNumber>(answer.result);
    ASSERT_TRUE(number);
    EXPECT_FALSE(number->isBoolean());
    EXPECT_EQ(number->longLongValue(), 1);
}

TEST_F(WebEngine, EvaluatedTextIsRecordedPerFrame)
{
    startApp("");
    // A second frame with the ID "other"; the recorder keys evaluated scripts by frame ID, which
    // keeps the two lists below apart.
    auto other = app->openFrame("", "other");

    app->evaluate(*app->mainFrame(), "1");
    other->webEngine()->evaluatingJavaScriptAndFetchCommand("var fetched = 2;");
    // Drains the loop so the second frame's script has run before the recorder and its page are
    // read.
    loop.runUntilIdle();

    EXPECT_EQ(app->recorder().evaluatedScripts(app->mainFrame()->frameID()), (std::vector<std::string> { "1" }));
    EXPECT_EQ(app->recorder().evaluatedScripts("other"), (std::vector<std::string> { "var fetched = 2;" }));
    // pageValue with a frame argument reads the global from that frame, not the main one.
    EXPECT_EQ(pageValue("fetched", other.get()), Value(2));
}

TEST_F(WebEngine, TimersRunOnTheLoopsClockAndCanBeCleared)
{
    startApp(R"JS(
        var fired = [];
        setTimeout(function () { fired.push('late'); }, 100);
        setTimeout(function () { fired.push('early'); }, 50);
        var dropped = setTimeout(function () { fired.push('dropped'); }, 60);
        clearTimeout(dropped);
        setTimeout(function () { throw new Error('in a timer'); }, 70);
    )JS");

    // 0.049 s is 49 ms on the loop's clock, just short of the 50 ms timer, so nothing has fired
    // yet.
    loop.advance(0.049);
    EXPECT_EQ(pageValue("fired"), Value::array({}));
    // The clock reaches 149 ms, past 50, 70 and 100 ms; the cleared 60 ms timer never runs, and
    // the 70 ms one throws.
    loop.advance(0.1);

    // Order follows due time, not creation: 'early' (50 ms) comes before 'late' (100 ms) although
    // it was set second.
    EXPECT_EQ(pageValue("fired"), Value::array({ "early", "late" }));
    auto const lines = app->recorder().consoleLines();
    // The throwing timer gives exactly one console line, at error level, with the message prefixed
    // by "Uncaught".
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, "error");
    EXPECT_EQ(lines[0].text, "Uncaught in a timer");
}

TEST_F(WebEngine, IntervalsRepeatOnTheLoopsClockUntilCleared)
{
    startApp(R"JS(
        var ticks = [];
        var every = setInterval(function () {
            ticks.push(ticks.length);
            if (ticks.length === 3)
                clearInterval(every);
        }, 20);
        // Either clear ends an interval.
        var other = setInterval(function () { ticks.push('other'); }, 30);
        clearTimeout(other);
    )JS");

    // At 19 ms the 20 ms interval has not ticked yet.
    loop.advance(0.019);
    EXPECT_EQ(pageValue("ticks"), Value::array({}));
    // The clock is now at 40 ms: ticks at 20 and 40 ms push 0 and 1, and the 30 ms interval ended
    // with clearTimeout never pushes 'other'.
    loop.advance(0.021);
    EXPECT_EQ(pageValue("ticks"), Value::array({ 0, 1 }));
    // A full second more would give dozens of ticks, but the callback clears its interval on its
    // third push, so ticks stays at [0, 1, 2].
    loop.advance(1);
    EXPECT_EQ(pageValue("ticks"), Value::array({ 0, 1, 2 }));
}

TEST_F(WebEngine, ConsoleLinesReachTheObserversAndTheSystemLog)
{
    foundation::SystemLog::clear();
    startApp("console.log('a', 1, {x: [true]}); console.warn('careful'); console.error('bad');");
    std::string const frameID = app->mainFrame()->frameID();

    // Arguments are joined by single spaces, objects are written as JSON, and each line carries
    // its frame ID and level.
    EXPECT_EQ(app->recorder().consoleLines(), (std::vector<runtime::ConsoleLine> {
        { frameID, "log", "a 1 {\"x\":[true]}" },
        { frameID, "warn", "careful" },
        { frameID, "error", "bad" },
    }));
    // Console errors also reach the system log under the "console" category, with the level in
    // brackets before the text and an error log level.
    auto const logged = foundation::SystemLog::lines();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](auto const& line) {
        return line.category == "console" && line.text == "[error] : bad" && line.level == foundation::SystemLog::Level::error;
    }));
}

TEST_F(WebEngine, HostExitHandsTheCodeToTheHostsHandler)
{
    std::vector<int> codes;
    // The exit handler is static on TMBWebEngine; it is reset to nullptr at once, so later tests
    // never call a lambda whose captured vector is gone.
    TMBWebEngine::setExitHandler([&](int code) { codes.push_back(code); });
    startApp("vexa.host.exit(3);");
    TMBWebEngine::setExitHandler(nullptr);

    EXPECT_EQ(codes, std::vector<int> { 3 });
    EXPECT_EQ(app->recorder().exitCodes(), std::vector<int> { 3 });
}

TEST_F(WebEngine, PageFunctionsReceiveOutsideTextIntact)
{
    startApp("var got = null; var page = { receive: function () { got = Array.prototype.slice.call(arguments); } };");
    // Each entry would break out of a quoted literal if spliced into script source: a quote
    // followed by a statement, a closing script tag with a backslash, U+2028, and a dictionary key
    // containing a quote.
    Value::Array const hostile { "'); throw 1; //", "\"</script>\\", "line\u2028break", Value::dictionary({ { "k'", 1 } }) };

    app->mainFrame()->webEngine()->callScriptFunction("page.receive", hostile);
    loop.runUntilIdle();

    // The page gets back exactly what was sent, which shows the arguments travel as values.
    EXPECT_EQ(pageValue("got"), Value(hostile));
}

TEST_F(WebEngine, TextOutsideTheBasicPlaneCrossesEveryWayAsPairsAndUtf8)
{
    // U+1F600 and U+20BB7, written in the page as surrogate pairs.
    std::string const text = "\xF0\x9F\x98\x80\xF0\xA0\xAE\xB7";
    // s holds two astral characters as surrogate pairs. page.receive and the bridge callback
    // record the length and equality of what they get, the console line adds a lone high
    // surrogate, and bridge.exec sends s to the rec plugin.
    startApp("var s = '\\ud83d\\ude00\\ud842\\udfb7'; var got = null; var heard = null;"
             "var page = { receive: function (t) { got = [t.length, t === s]; } };"
             "var id = vexa.bridge.callbackId(function (m) { heard = [m.length, m === s]; });"
             "console.log(s + '\\ud800');"
             "vexa.bridge.exec('rec', 'remember', [s]);");
    auto engine = app->mainFrame()->webEngine();
    loop.runUntilIdle();

    EXPECT_EQ(pageValue("s"), Value(text));
    // A lone low surrogate becomes U+FFFD, bytes EF BF BD, in the UTF-8 the host receives.
    EXPECT_EQ(pageValue("'a\\udc00b'"), Value("a\xEF\xBF\xBD" "b"));
    ASSERT_TRUE(RTRecordingPlugin::lastMethod());
    EXPECT_EQ(RTRecordingPlugin::lastMethod()->getArgumentAtIndex(0), Value(text));
    // The lone high surrogate appended in console.log turns into U+FFFD as well.
    EXPECT_EQ(app->recorder().consoleLines().at(0).text, text + "\xEF\xBF\xBD");

    engine->callScriptFunction("page.receive", { text });
    engine->deliverResult(pageValue("id").asString(), "{\"status\":1,\"message\":\"" + text + "\"}");
    loop.runUntilIdle();
    // Host text reaches the page as 4 UTF-16 units (two pairs) equal to s; the equality reads 1
    // because booleans come back as numbers.
    EXPECT_EQ(pageValue("got"), Value::array({ 4, 1 }));
    EXPECT_EQ(pageValue("heard"), Value::array({ 4, 1 }));

    engine->exposeNativeFunction("vexa.page.echo", [&](Value::Array const& args) -> foundation::ErrorOr<Value> {
        if (args.at(0) != Value(text))
            return foundation::Error { "test", 1, "mangled " + text };
        return Value(args.at(0).asString() + text);
    });
    // echo returns its argument twice, so the page compares against s + s and gets 1.
    EXPECT_EQ(pageValue("vexa.page.echo(s) === s + s"), Value(1));
    // 'x' does not match, so the error "mangled " + text reaches the page as an exception: 8 units
    // of prefix plus 4 units of pairs gives 12.
    EXPECT_EQ(pageValue("(function () { try { vexa.page.echo('x'); } catch (e) { return e.message.length; } })()"), Value(12));
}

TEST_F(WebEngine, AClearedWatchHearsNothingOfAnAnswerAlreadyOnItsWay)
{
    startApp(webtest::kClearedWatchPageScript);
    auto engine = app->mainFrame()->webEngine();
    // Callback IDs made by the page script; one answer is delivered to each after page.start has
    // run.
    auto const ids = pageValue("ids").asArray();
    engine->callScriptFunction("page.start", {});
    for (auto const& id : ids)
        engine->deliverResult(id.asString(), webtest::kKeptAnswer);
    loop.runUntilIdle();
    // Only the watches still registered hear the answer; the cleared one's answer, already queued,
    // is dropped.
    EXPECT_EQ(pageValue("heard"), Value::array({ "kept", "elsewhere" }));
}

TEST_F(WebEngine, NativeFunctionsAnswerThePageAndSurviveAReload)
{
    startApp("");
    auto frame = app->mainFrame();
    auto engine = frame->webEngine();
    bool const added = engine->exposeNativeFunction("vexa.page.add", [](Value::Array const& args) -> foundation::ErrorOr<Value> {
        if (args.size() != 2)
            return foundation::Error { "test", 1, "add takes two numbers" };
        return Value(args[0].asInt() + args[1].asInt());
    });
    ASSERT_TRUE(added);
    // Names under the runtime's own vexa.bridge.exec and vexa.host, and the empty name, are
    // refused with false.
    EXPECT_FALSE(engine->exposeNativeFunction("vexa.bridge.exec", [](auto const&) { return Value(); }));
    EXPECT_FALSE(engine->exposeNativeFunction("vexa.host", [](auto const&) { return Value(); }));
    EXPECT_FALSE(engine->exposeNativeFunction("", [](auto const&) { return Value(); }));

    EXPECT_EQ(pageValue("vexa.page.add(2, 3)"), Value(5));
    // An Error returned by the native function becomes an exception in the page, carrying the same
    // message.
    EXPECT_EQ(pageValue("(function () { try { vexa.page.add(1); } catch (e) { return e.message; } })()"),
        Value("add takes two numbers"));

    // Loading a new page keeps the function exposed: after the reload, 4 + 4 still answers 8.
    frame->loadPage("index.js");
    loop.runUntilIdle();
    EXPECT_EQ(pageValue("vexa.page.add(4, 4)"), Value(8));
}

TEST_F(WebEngine, RuntimeScriptsRunInTheCurrentPageAndBeforeTheScriptsOfLaterOnes)
{
    startApp("var sawMarker = typeof runtimeMarker;");
    auto frame = app->mainFrame();
    // The added script runs at once in the current page, after its own script, so sawMarker is
    // still "undefined" and runtimeMarker is 1.
    frame->webEngine()->addPageScript("var runtimeMarker = (typeof runtimeMarker === 'number' ? runtimeMarker : 0) + 1;");
    EXPECT_EQ(pageValue("[sawMarker, runtimeMarker].join()"), Value("undefined,1"));

    frame->loadPage("index.js");
    loop.runUntilIdle();
    // In the reloaded page the added script runs before the page's script, so sawMarker is
    // "number"; runtimeMarker is 1, not 2, because the new page starts with fresh globals.
    EXPECT_EQ(pageValue("[sawMarker, runtimeMarker].join()"), Value("number,1"));
}

TEST_F(WebEngine, APageThatThrowsFailsToLoad)
{
    std::vector<std::string> notices;
    // The empty name observes every notification; the filter keeps only frame load notices.
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, "", nullptr, [&](foundation::NSNotification const& n) {
        if (n.name.starts_with("TMBCoreAppFrame") && n.name.find("Load") != std::string::npos)
            notices.push_back(n.name);
    });
    startApp("throw new Error('broken page');");
    // The observer is removed before the checks, so nothing else reaches the lambda holding
    // notices.
    foundation::NSNotificationCenter::defaultCenter().removeObserver(this);

    EXPECT_FALSE(app->mainFrame()->isLoaded());
    // The throwing page posts will-load, then load-failed, and no did-load; the thrown error is
    // its single console line.
    EXPECT_EQ(notices, (std::vector<std::string> { TMBCoreAppFrameWillLoadNotificationKey, TMBCoreAppFrameLoadFailedNotificationKey }));
    auto const lines = app->recorder().consoleLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Uncaught broken page");
}

}
