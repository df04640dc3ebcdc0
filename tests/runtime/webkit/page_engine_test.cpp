// The browser engine behind a frame: evaluation answers typed as the script engine's, calls to
// page functions with values that are never spliced into script, and a page whose process goes
// away is loaded again with the recovery event; windows sharing a page process keep their own pages.

#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "runtime/app/h5_core_webview_create_options.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/webkit/webkit_page_engine.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "tests/runtime/support/recording_plugin.h"
#include "tests/runtime/web/cleared_watch_page.h"
#include "tests/runtime/web/evaluation_contract.h"
#include "tests/runtime/webkit/page_engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace webkittest {
namespace {

using foundation::Value;

using webtest::EvaluationCase;

// Runs the same shared evaluation contract against the browser engine.
class PageEvaluation : public PageEngineFixture, public ::testing::WithParamInterface<EvaluationCase> { };

TEST_P(PageEvaluation, AnswersAsTheScriptEngineDoes)
{
    startApp(std::string("<html><body><script>") + webtest::kEvaluationPageScript + "</script></body></html>");
    bool answered = false;
    Ref<NSObject> result;
    Ref<foundation::NSError> error;
    app->mainFrame()->webEngine()->evaluateJavaScript(GetParam().script, [&](Ref<NSObject> r, Ref<foundation::NSError> e) {
        answered = true;
        result = std::move(r);
        error = std::move(e);
    });
    EXPECT_FALSE(answered) << "answers come on a later turn";
    ASSERT_TRUE(waitFor([&] { return answered; }));
    // Wording::own selects this engine's expectations for the case.
    webtest::expectEvaluationAnswer(GetParam(), result, error, webtest::Wording::own);
}

INSTANTIATE_TEST_SUITE_P(Contract, PageEvaluation, ::testing::ValuesIn(webtest::evaluationContract()), webtest::evaluationCaseName);

TEST_F(PageEngineFixture, APageFunctionGetsItsArgumentsAsValuesNotAsScript)
{
    startApp("<html><body><script>window.received = null; window.page = { take: function (a, b) { window.received = [a, b]; } };"
             "</script></body></html>");
    // Strings that would end a quoted literal or a script block if spliced into source, plus
    // U+2028 as a value.
    Value const hostile = Value::array({ "'); throw 1; ('", Value::dictionary({ { "</script>", "\u2028" } }) });
    app->mainFrame()->webEngine()->callScriptFunction("page.take", hostile.asArray());
    Value got;
    // Polls: each probe evaluates window.received with its own nested wait, and the outer wait
    // ends once the call has landed and the value is no longer null.
    ASSERT_TRUE(waitFor([&] {
        bool done = false;
        app->mainFrame()->webEngine()->evaluateJavaScript("window.received", [&](Ref<NSObject> r, Ref<foundation::NSError>) {
            got = r ? foundation::unbox(r) : Value();
            done = true;
        });
        waitFor([&] { return done; });
        return !got.isNull();
    }));
    EXPECT_EQ(got, hostile);
}

// The parameter is true when results go through the page extension; the destructor turns the
// extension back on for later tests.
class GrowingTexts : public PageEngineFixture, public ::testing::WithParamInterface<bool> {
protected:
    ~GrowingTexts() override { runtime::webkit::ignorePageExtension(false); }
};

// Results reach the page through the extension in its process, or without it: a growing text
// joined to what the callback kept (afresh on restart, a byte order mark kept, long pieces
// whole), in its place among the keys, and in order with the answers between them.
TEST_P(GrowingTexts, ReachTheCallbackWholeAndInOrderWithTheAnswersBetween)
{
    runtime::webkit::ignorePageExtension(!GetParam());
    startApp("<html><body><script>window.seen = [];"
             "window.cb = vexa.bridge.callbackId(function (m) { var t = m.text;"
             " seen.push(Object.keys(m).join() + '|' + (t === undefined ? '-' : t.length + ':' + t.slice(0, 9) + ':' + t.slice(-3))); });"
             "</script></body></html>");
    ASSERT_TRUE(waitFor([] { return runtime::webkit::pagesHaveTheirExtension(); }));
    auto engine = app->mainFrame()->webEngine();
    std::string const callback = pageValue("cb").asString();
    // Sends a result whose message has an empty text field between a and z; the GrowingText
    // appends its piece to that field, or replaces the kept text when restart is set. keep sets
    // keepCallback.
    auto growing = [&](std::string added, bool restart, bool keep = true) {
        std::string json = std::string(R"({"status":1,"message":{"a":1,"text":"","z":2},"keepCallback":)") + (keep ? "true}" : "false}");
        runtime::GrowingText text { "text", runtime::TextPiece(std::move(added)), restart };
        engine->deliverResult(callback, runtime::PageResult { std::move(json), std::move(text) });
    };
    // Restarts with 9 UTF-16 units: the byte order mark, five letters, a space and one surrogate
    // pair. slice(-3) is the space and the pair.
    growing("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80", true);
    // A plain result between the pieces; it has no text, so the page records "n|-".
    engine->deliverResult(callback, R"({"status":1,"message":{"n":2},"keepCallback":true})");
    // An empty piece without a restart leaves the kept 9 units unchanged.
    growing("", false);
    // 3 << 20 = 3145728 units of x plus three more, so the length is 9 + 3145728 + 3, and
    // slice(-3) is the last three.
    growing(std::string(3 << 20, 'x') + "\xE4\xB8\x96\xE7\x95\x8C!", false);
    // Restarts the text with "again" (5 units, ending "ain") and sets keepCallback false, so the
    // callback is retired and "late" never reaches the page.
    growing("again", true, false);
    growing("late", false);

    Value seen;
    ASSERT_TRUE(waitFor([&] {
        seen = pageValue("seen.join('\\n')");
        // Four newlines means five entries, which are all the pieces the page should see.
        return seen.isString() && std::count(seen.asString().begin(), seen.asString().end(), '\n') == 4;
    }));
    std::string const start = "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80";
    EXPECT_EQ(seen.asString(), "a,text,z|9:" + start + ": \xF0\x9F\x98\x80\n"
        "n|-\n"
        "a,text,z|9:" + start + ": \xF0\x9F\x98\x80\n"
        "a,text,z|" + std::to_string(9 + (3 << 20) + 3) + ":" + start + ":\xE4\xB8\x96\xE7\x95\x8C!\n"
        "a,text,z|5:again:ain");
}

INSTANTIATE_TEST_SUITE_P(Ways, GrowingTexts, ::testing::Bool(),
    [](auto const& info) { return std::string(info.param ? "ThroughTheExtension" : "AsCalls"); });

// As in the script engine: the page retires a cleared watch's callback when it makes the call,
// so an answer already on its way reaches nobody, while the other watches go on hearing.
TEST_F(PageEngineFixture, AClearedWatchHearsNothingOfAnAnswerAlreadyOnItsWay)
{
    // Registered before startApp so the plugin names rec and rec2 can be made as
    // RTRecordingPlugin.
    registerTestPluginClasses();
    startApp(std::string("<html><body><script>") + webtest::kClearedWatchPageScript + "</script></body></html>",
        { { "rec", "RTRecordingPlugin" }, { "rec2", "RTRecordingPlugin" } });
    auto engine = app->mainFrame()->webEngine();
    auto const ids = pageValue("ids").asArray();
    engine->callScriptFunction("page.start", {});
    for (auto const& id : ids)
        engine->deliverResult(id.asString(), webtest::kKeptAnswer);
    // Waits for at least two entries; the comparison reads 1 because booleans come back as
    // numbers.
    ASSERT_TRUE(waitFor([&] { return pageValue("heard.length >= 2") == Value(1); }));
    EXPECT_EQ(pageValue("heard"), Value::array({ "kept", "elsewhere" }));
}

class PageCalls : public PageEngineFixture, public ::testing::WithParamInterface<bool> {
protected:
    ~PageCalls() override { runtime::webkit::ignorePageExtension(false); }
};

// Page-function calls take the results' road when the page has its extension: interleaved with
// results, calls to missing or throwing functions between, each reaches the page in the order
// sent with its values whole.
TEST_P(PageCalls, ReachThePageInOrderWithTheResultsBetweenAndTheirValuesWhole)
{
    runtime::webkit::ignorePageExtension(!GetParam());
    startApp("<html><body><script>window.seen = [];"
             "window.cb = vexa.bridge.callbackId(function (m) { seen.push(['result', m]); });"
             "window.page = { take: function (a, b) { seen.push(['call', a, b]); }, fail: function () { seen.push(['fail']); throw new Error('no'); } };"
             "</script></body></html>");
    ASSERT_TRUE(waitFor([] { return runtime::webkit::pagesHaveTheirExtension(); }));
    auto engine = app->mainFrame()->webEngine();
    std::string const callback = pageValue("cb").asString();
    Value const hostile = Value::array({ "'); throw 1; ('", Value::dictionary({ { "</script>", "\u2028\\" } }) });
    // Calls and results are interleaved; a call to a missing function and a call to one that
    // throws sit between them.
    engine->callScriptFunction("page.take", Value::array({ 1, "one" }).asArray());
    engine->deliverResult(callback, R"({"status":1,"message":2,"keepCallback":true})");
    engine->callScriptFunction("page.missing", Value::array({ 0 }).asArray());
    engine->callScriptFunction("page.fail", {});
    engine->callScriptFunction("page.take", hostile.asArray());
    engine->deliverResult(callback, R"({"status":1,"message":4,"keepCallback":true})");

    Value seen;
    ASSERT_TRUE(waitFor([&] {
        seen = pageValue("seen");
        return seen.isArray() && seen.asArray().size() == 5;
    }));
    // The missing function adds nothing, the throwing one records 'fail' before throwing, and the
    // calls after it still arrive, with the hostile values whole.
    EXPECT_EQ(seen, Value::array({ Value::array({ "call", 1, "one" }), Value::array({ "result", 2 }), Value::array({ "fail" }),
                        Value::array({ "call", hostile[0], hostile[1] }), Value::array({ "result", 4 }) }));
}

INSTANTIATE_TEST_SUITE_P(Ways, PageCalls, ::testing::Bool(),
    [](auto const& info) { return std::string(info.param ? "ThroughTheExtension" : "AsCalls"); });

TEST_F(PageEngineFixture, RuntimeScriptsRunInTheCurrentPageAndBeforeTheScriptsOfLaterOnes)
{
    startApp("<html><body><script>window.sawMarker = typeof runtimeMarker;</script></body></html>");
    auto frame = app->mainFrame();
    auto seen = [&] {
        std::optional<Value> got;
        frame->webEngine()->evaluateJavaScript("[window.sawMarker, window.runtimeMarker].join()",
            [&](Ref<NSObject> r, Ref<foundation::NSError>) { got = r ? foundation::unbox(r) : Value(); });
        waitFor([&] { return got.has_value(); });
        return got.value_or(Value());
    };
    // Runs at once in the current page, where sawMarker already reads "undefined".
    frame->webEngine()->addPageScript("window.runtimeMarker = (typeof window.runtimeMarker === 'number' ? window.runtimeMarker : 0) + 1;");
    EXPECT_EQ(seen(), Value("undefined,1"));

    int loads = 0;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    int const watcher = 0;
    // The address of a local int serves as the observer token for removeObserver.
    center.addObserver(&watcher, TMBCoreAppFrameDidLoadNotificationKey, frame.get(), [&](foundation::NSNotification const&) { ++loads; });
    frame->loadPage("index.html");
    EXPECT_TRUE(waitFor([&] { return loads == 1; }));
    center.removeObserver(&watcher);
    // After the reload the added script ran before the page's own, and globals started fresh, so
    // runtimeMarker is 1 again.
    EXPECT_EQ(seen(), Value("number,1"));
}

// A page that has its frame load the next page while it is still loading itself: what it says
// of its own loading after that is not taken for the next page's, which is in when it is heard.
TEST_F(PageEngineFixture, APageLoadedWhileTheOneBeforeIsStillLoadingIsHeardOnceItIsIn)
{
    // handing.html calls test.next while it is still loading, which makes the frame load
    // next.html; next.html reports through test.arrived.
    startApp("<html><body></body></html>", {},
        { { "www/handing.html", "<html><body><script>test.next();</script></body></html>" },
            { "www/next.html", "<html><body><script>test.arrived();</script></body></html>" } });
    auto frame = app->mainFrame();
    bool arrived = false;
    std::optional<bool> arrivedWhenHeard;
    frame->webEngine()->exposeNativeFunction("test.next", [&](Value::Array const&) -> foundation::ErrorOr<Value> {
        frame->loadPage("next.html");
        return Value();
    });
    frame->webEngine()->exposeNativeFunction("test.arrived", [&](Value::Array const&) -> foundation::ErrorOr<Value> {
        arrived = true;
        return Value();
    });
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    int const watcher = 0;
    center.addObserver(&watcher, TMBCoreAppFrameDidLoadNotificationKey, frame.get(), [&](foundation::NSNotification const&) {
        // Only did-load notices while the location ends in /next.html are taken; earlier notices
        // from handing.html are ignored.
        if (frame->currenLocationHref().ends_with("/next.html"))
            arrivedWhenHeard = arrived;
    });
    frame->loadPage("handing.html");
    EXPECT_TRUE(waitFor([&] { return arrivedWhenHeard.has_value(); }));
    center.removeObserver(&watcher);
    // true means next.html's script had already run when its load was heard.
    EXPECT_EQ(arrivedWhenHeard, std::optional<bool>(true));
}

TEST_F(PageEngineFixture, APageWhoseProcessWentAwayIsLoadedAgainWithTheRecoveryEvent)
{
    startApp("<html><body><script>window.loadedAt = Date.now();</script></body></html>");
    auto frame = app->mainFrame();
    int recovered = 0;
    int loads = 0;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    int const watcher = 0;
    center.addObserver(&watcher, TMBCoreAppFrameRecoveryEventName, frame.get(), [&](foundation::NSNotification const&) { ++recovered; });
    center.addObserver(&watcher, TMBCoreAppFrameDidLoadNotificationKey, frame.get(), [&](foundation::NSNotification const&) { ++loads; });

    // Ending the page processes reloads the page: one did-load and exactly one recovery event are
    // expected.
    runtime::webkit::endPageProcesses();
    EXPECT_TRUE(waitFor([&] { return loads == 1; }));
    EXPECT_EQ(recovered, 1);
    EXPECT_TRUE(frame->webEngine()->hasPage());
    center.removeObserver(&watcher);
}


// The app's windows share a page process: each page keeps its own globals and gets its own
// results through the extension, under the same callback id, and both are loaded again when the
// process goes.
TEST_F(PageEngineFixture, WindowsSharingAPageProcessKeepTheirOwnPagesAndResults)
{
    std::string const page = "<html><body><script>window.got = [];"
                             " window.cb = vexa.bridge.callbackId(function (m) { got.push(m); });</script></body></html>";
    // Both windows load the same page text, so each registers a callback the same way.
    startApp(page, {}, { { "www/second.html", page } });
    auto options = H5CoreWebviewCreateOptins::createOptions();
    options->setUUID("second");
    options->setOpenedWebviewId(app->mainFrame()->frameID());
    options->setImmediatelyLoad(true);
    // The second webview names the main frame as its opener and loads at once.
    Ref<TMBCoreAppFrame> const frames[] = { app->mainFrame(), app->app()->createWebview("second.html", options) };
    ASSERT_TRUE(frames[1]);
    ASSERT_TRUE(waitFor([&] { return frames[1]->isLoaded() && runtime::webkit::pagesHaveTheirExtension(); }));
    auto value = [&](TMBCoreAppFrame* frame, char const* expression) {
        std::optional<Value> got;
        frame->webEngine()->evaluateJavaScript(expression,
            [&](Ref<NSObject> r, Ref<foundation::NSError>) { got = r ? foundation::unbox(r) : Value(); });
        waitFor([&] { return got.has_value(); });
        return got.value_or(Value());
    };
    std::string const callback = value(frames[0].get(), "cb").asString();
    // Both pages hand out the same callback ID, so only the engine that delivers decides which
    // page hears a result.
    ASSERT_EQ(value(frames[1].get(), "cb"), Value(callback));

    value(frames[0].get(), "window.mark = 'main'");
    frames[0]->webEngine()->deliverResult(callback, R"({"status":1,"message":"to main","keepCallback":true})");
    frames[1]->webEngine()->deliverResult(callback, R"({"status":1,"message":"to second","keepCallback":true})");
    ASSERT_TRUE(waitFor([&] { return value(frames[0].get(), "got.length") == Value(1) && value(frames[1].get(), "got.length") == Value(1); }));
    EXPECT_EQ(value(frames[0].get(), "got.join() + ' ' + window.mark"), Value("to main main"));
    // The second page hears only its own result, and mark is undefined there, so the pages keep
    // separate globals.
    EXPECT_EQ(value(frames[1].get(), "got.join() + ' ' + typeof window.mark"), Value("to second undefined"));

    int loads = 0;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    int const watcher = 0;
    for (auto const& frame : frames)
        center.addObserver(&watcher, TMBCoreAppFrameDidLoadNotificationKey, frame.get(), [&](foundation::NSNotification const&) { ++loads; });
    // Ending the shared process reloads both windows: two did-load notices and the extension back.
    runtime::webkit::endPageProcesses();
    EXPECT_TRUE(waitFor([&] { return loads == 2 && runtime::webkit::pagesHaveTheirExtension(); }));
    EXPECT_TRUE(frames[0]->webEngine()->hasPage() && frames[1]->webEngine()->hasPage());
    center.removeObserver(&watcher);
}

}
}
