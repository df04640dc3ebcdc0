/*
 * Drives a window's content actions and checks what the frame recorded and which events reached
 * the page. The fixture opens window "w" on a.js with callback id "cbw", listens for its "failed"
 * and "loaded" events, then clears the recorder. Each act call names an action and a pair of
 * window id and arguments. Tests compare the frame's content operations, often only those added
 * after a count taken before the call, and the "evt" names that arrived under "cbw". The cases
 * cover layout options, data loads in named charsets, reload without a network, history, preload
 * scripts, pull-to-refresh, load interception, resource rules, the bounded operation record and
 * title bar calls.
 */
#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/test_records.h"
#include "platform/foundation/ns_string.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/window/window_fixture.h"

#include <filesystem>
#include <tuple>

namespace uitest {
namespace {

class Content : public WindowFixture {
protected:
    void SetUp() override
    {
        runtime::testing::TestApp::Options options;
        // a.js and b.js each set page to their own name, so pageValue("page") tells which page is
        // showing; preload.js reads typeof page to show whether it ran before the page's script.
        options.files = { { "www/a.js", "var page = 'a';" }, { "www/b.js", "var page = 'b';" },
            { "www/preload.js", "var preloaded = typeof page;" } };
        start(std::move(options));
        // The inner array is page, options and callback id; "cbw" is where the window's events
        // arrive and what events() reads.
        act("NWindow", Value::array({ "w", Value::array({ "a.js", Value::Dictionary(), "cbw" }) }));
        w = window("w");
        // An ASSERT in SetUp ends the test here if the window was not made or its page did not
        // finish loading.
        ASSERT_TRUE(w && w->isLoaded());
        act("addEventListener", Value::array({ "w", Value::array({ "failed" }) }));
        act("addEventListener", Value::array({ "w", Value::array({ "loaded" }) }));
        // Later counts of results and events start from here, not from the window's creation.
        app().recorder().clear();
    }

    void TearDown() override
    {
        // The reload test changes the network type on the shared engine, so it is put back to
        // Wi-Fi before the next test; the null check covers an engine that no longer exists.
        if (auto engine = TMBCore::Instance())
            engine->netInfo()->setNetType(TMBNetInfo::NetTypeWiFi);
        WindowFixture::TearDown();
    }

    // Names in record order, so a test can slice off the entries that a single call added after it
    // counted them.
    std::vector<std::string> operationNames(TMBCoreAppFrame const& frame)
    {
        std::vector<std::string> names;
        for (auto const& operation : frame.contentOperations())
            names.push_back(operation.name);
        return names;
    }
    // Each result under "cbw" carries its event name in "evt"; this returns those names in the
    // order they arrived.
    std::vector<std::string> events()
    {
        std::vector<std::string> names;
        for (auto const& result : results("cbw"))
            names.push_back(result.message()["evt"].asString());
        return names;
    }
    // Runs the script in w's page and unboxes its result, for example Value("b") once b.js has
    // loaded.
    Value pageValue(std::string const& script) { return foundation::unbox(app().evaluate(*w, script).result); }

    Ref<TMBCoreAppFrame> w;
};

TEST_F(Content, SetOptionLaysOutAWindowOrItsParent)
{
    // Appending child as a "frame" of w makes w the parent whose operations the child cases check.
    auto child = makeWindow("child");
    act("append", Value::array({ "w", Value::array({ "frame", "child" }) }));
    struct Case {
        char const* name;
        char const* target;
        Value styles;
        std::vector<std::string> targetOperations;
        std::vector<std::string> parentOperations;
    } const cases[] = {
        { "no parent, no layout key", "w", Value::dictionary({ { "titleNView", "x" } }), {}, {} },
        { "no parent, a width", "w", Value::dictionary({ { "width", "50%" } }), { "NWindowShowSetOptionAnimationDestLayoutRect" }, {} },
        { "child docked, layout changed", "child", Value::dictionary({ { "dock", "top" }, { "height", "40px" } }), {},
            { "setNViewSuperView", "layoutChildren" } },
        { "child docked again, same layout", "child", Value::dictionary({ { "dock", "top" }, { "height", "40px" } }), {},
            { "setNViewSuperView" } },
        { "child without dock", "child", Value::dictionary({ { "height", "40px" } }), {}, { "setNViewSuperView" } },
    };
    // The cases run in order and depend on each other. The fourth case repeats the third's dock
    // and height, so only setNViewSuperView is added and no layoutChildren follows.
    for (auto const& c : cases) {
        auto target = window(c.target);
        auto const targetBefore = target->contentOperations().size();
        auto const parentBefore = w->contentOperations().size();
        act("setOption", Value::array({ c.target, Value::array({ c.styles }) }));
        // Options equal exactly the given styles after each call. In the last case the child has a
        // height and no dock, so earlier keys are replaced, not merged.
        EXPECT_EQ(target->options(), c.styles.asDictionary()) << c.name;
        // A child's layout shows up in its parent's record, so child cases slice w's operations
        // from the count taken before the call.
        if (target != w) {
            auto ops = operationNames(*w);
            EXPECT_EQ(std::vector<std::string>(ops.begin() + parentBefore, ops.end()), c.parentOperations) << c.name;
        } else {
            auto ops = operationNames(*w);
            EXPECT_EQ(std::vector<std::string>(ops.begin() + targetBefore, ops.end()), c.targetOperations) << c.name;
        }
    }
    // The last operation on w comes from the final case and carries the child's id and false.
    EXPECT_EQ(w->contentOperations()[w->contentOperations().size() - 1].argument, Value::array({ "child", false }));
    // The 50% width case recorded an animation operation, but w's frame still equals the stack's
    // bounds.
    EXPECT_EQ(w->frame(), stack()->bounds());
}

TEST_F(Content, LoadDataEncodesTheTextInTheCharsetItNames)
{
    struct Case {
        char const* name;
        Value options;
        std::optional<Value::Bytes> bytes;
        char const* mime;
        char const* encoding;
    } const cases[] = {
        { "no options", Value(), Value::Bytes { 'c', 'a', 'f', 0xc3, 0xa9 }, "text/html", "utf-8" },
        { "a MIME type only", Value::dictionary({ { "mimeType", "text/plain" } }), Value::Bytes { 'c', 'a', 'f', 0xc3, 0xa9 }, "text/plain",
            "utf-8" },
        { "Latin-1", Value::dictionary({ { "encoding", "ISO-8859-1" }, { "baseURL", "https://example.test/" } }),
            Value::Bytes { 'c', 'a', 'f', 0xe9 }, "text/html", "ISO-8859-1" },
        { "unknown charset", Value::dictionary({ { "encoding", "no-such-charset" } }), std::nullopt, "", "" },
        { "unencodable text", Value::dictionary({ { "encoding", "US-ASCII" } }), std::nullopt, "", "" },
    };
    for (auto const& c : cases) {
        // Each case clears the recorder so events() sees only this call's results.
        app().recorder().clear();
        auto const before = w->contentOperations().size();
        act("loadData", Value::array({ "w", Value::array({ "caf\xc3\xa9", c.options }) }));
        auto const& ops = w->contentOperations();
        // An unknown charset, or text that the charset cannot hold, records no operation and sends
        // neither "loaded" nor "failed".
        if (!c.bytes) {
            EXPECT_EQ(ops.size(), before) << c.name;
            EXPECT_TRUE(events().empty()) << c.name;
            continue;
        }
        // A successful load adds exactly one operation, whose argument holds bytes, MIME type and
        // encoding in that order.
        ASSERT_EQ(ops.size(), before + 1) << c.name;
        EXPECT_EQ(ops.back().name, "loadData");
        EXPECT_EQ(ops.back().argument[0], Value(*c.bytes)) << c.name;
        EXPECT_EQ(ops.back().argument[1], Value(c.mime)) << c.name;
        EXPECT_EQ(ops.back().argument[2], Value(c.encoding)) << c.name;
        EXPECT_EQ(events(), std::vector<std::string> { "loaded" }) << c.name;
    }
    // The stop count equals the number of cases, the two that recorded nothing included.
    EXPECT_EQ(w->webEngine()->stopCount(), 5);
}

// Network type 1 stands for no network: a page from the web fails instead of reloading.
TEST_F(Content, ReloadOfAWebPageWithoutNetworkFails)
{
    struct Case {
        char const* name;
        bool webPage;
        int netType;
        bool reloads;
    } const cases[] = {
        { "file page, no network", false, TMBNetInfo::NetTypeNone, true },
        { "web page, no network", true, TMBNetInfo::NetTypeNone, false },
        { "web page, Wi-Fi", true, TMBNetInfo::NetTypeWiFi, true },
    };
    for (auto const& c : cases) {
        // A web page comes from loadData with an https base URL; a file page comes from loading
        // a.js.
        if (c.webPage)
            act("loadData", Value::array({ "w", Value::array({ "<p>web</p>", Value::dictionary({ { "baseURL", "https://example.test/" } }) }) }));
        else
            act("load", Value::array({ "w", Value::array({ "a.js" }) }));
        // The network type is set after the load, so only the reload sees it.
        TMBCore::Instance()->netInfo()->setNetType(c.netType);
        app().recorder().clear();
        auto const before = w->contentOperations().size();
        act("reload", Value::array({ "w", Value::array({}) }));
        // A reload counts as made when it adds any content operation.
        bool const reloaded = w->contentOperations().size() > before;
        EXPECT_EQ(reloaded, c.reloads) << c.name;
        EXPECT_EQ(events(), c.reloads ? std::vector<std::string> { "loaded" } : std::vector<std::string> { "failed" }) << c.name;
        // Wi-Fi is restored so the next case's load starts on a network.
        TMBCore::Instance()->netInfo()->setNetType(TMBNetInfo::NetTypeWiFi);
    }
}

TEST_F(Content, HistoryGoesBackAndForwardBetweenPages)
{
    // History is now a.js then b.js.
    act("load", Value::array({ "w", Value::array({ "b.js" }) }));
    EXPECT_EQ(pageValue("page"), Value("b"));
    act("canBack", Value::array({ "w", Value::array({ "cbb" }) }));
    // Without a callback id the answer is recorded nowhere; "cbb" gets results only from the calls
    // that name it.
    act("canBack", Value::array({ "w", Value::array({}) }));
    act("back", Value::array({ "w", Value::array({}) }));
    EXPECT_EQ(pageValue("page"), Value("a"));
    act("canForward", Value::array({ "w", Value::array({ "cbf" }) }));
    act("canBack", Value::array({ "w", Value::array({ "cbb" }) }));
    act("forward", Value::array({ "w", Value::array({}) }));
    EXPECT_EQ(pageValue("page"), Value("b"));
    auto back = results("cbb");
    ASSERT_EQ(back.size(), 2u);
    // Answers are numbers: 1 while b.js could go back, 0 once back on a.js.
    EXPECT_EQ(back[0].message(), Value(1));
    EXPECT_EQ(back[1].message(), Value(0));
    ASSERT_EQ(results("cbf").size(), 1u);
    EXPECT_EQ(results("cbf")[0].message(), Value(1));
    // Clearing empties history even though forward left the window on b.js with a.js behind it.
    act("clear", Value::array({ "w", Value::array({}) }));
    EXPECT_FALSE(w->webEngine()->canGoBack());
}

TEST_F(Content, PreloadScriptsRunBeforeThePage)
{
    // The appended path and the CSS text do not stop the load. The preload runs before b.js, so
    // page is still undefined then.
    act("setPreloadJsFile", Value::array({ "w", Value::array({ "preload.js" }) }));
    act("appendPreloadJsFile", Value::array({ "w", Value::array({ "../../outside.js" }) }));
    act("setCssText", Value::array({ "w", Value::array({ "body { color: red }" }) }));
    act("load", Value::array({ "w", Value::array({ "b.js" }) }));
    EXPECT_EQ(pageValue("preloaded"), Value("undefined"));
    EXPECT_EQ(pageValue("page"), Value("b"));
}

TEST_F(Content, OnlyTheLatestRefreshCallbackHearsARefresh)
{
    Value const on = Value::dictionary({ { "support", true } });
    // The second call takes the place of the first, so "first" gets nothing.
    act("setPullToRefresh", Value::array({ "w", Value::array({ on, "first" }) }));
    act("setPullToRefresh", Value::array({ "w", Value::array({ on, "second" }) }));
    act("beginPullToRefresh", Value::array({ "w" }));
    EXPECT_TRUE(results("first").empty());
    ASSERT_EQ(results("second").size(), 1u);
    // The result keeps its callback so the same id can hear later refreshes.
    EXPECT_TRUE(results("second")[0].keepCallback());
    act("endPullToRefresh", Value::array({ "w" }));
    EXPECT_FALSE(w->isRefreshing());
}

TEST_F(Content, InterceptedLoadsReachTheirListenerInTheirApp)
{
    // Here the pattern matches the "shop" URL and not the "home" one.
    act("overrideUrlLoading", Value::array({ "w", Value::array({ Value::dictionary({ { "match", "shop" } }), "cbo" }) }));
    EXPECT_FALSE(w->interceptsUrlLoading("https://example.test/home"));
    EXPECT_TRUE(w->interceptsUrlLoading("https://example.test/shop/1"));
    // The listener's result arrives only after the loop runs, though interceptsUrlLoading answers
    // at once.
    app().runUntilIdle();
    ASSERT_EQ(results("cbo").size(), 1u);
    EXPECT_EQ(results("cbo")[0].message(), Value::dictionary({ { "url", "https://example.test/shop/1" } }));

    // Under another app context the URL is still intercepted, but this app's listener gets no
    // second result.
    w->setAppContext(foundation::NSString::create("another app"));
    EXPECT_TRUE(w->interceptsUrlLoading("https://example.test/shop/2"));
    app().runUntilIdle();
    EXPECT_EQ(results("cbo").size(), 1u);
}

TEST_F(Content, AnInterceptedLoadIsNotMadeAndThePageStaysWhereItWas)
{
    act("overrideUrlLoading",
        Value::array({ "w", Value::array({ Value::dictionary({ { "match", "https://example.invalid/*" } }), "cbo" }) }));
    auto const base = w->baseURL();
    // The second argument is a base URL. The load is intercepted, so neither the page nor the base
    // URL changes.
    act("load", Value::array({ "w", Value::array({ "https://example.invalid/next.js", "https://elsewhere.invalid/" }) }));
    app().runUntilIdle();
    ASSERT_EQ(results("cbo").size(), 1u);
    EXPECT_EQ(results("cbo")[0].message(), Value::dictionary({ { "url", "https://example.invalid/next.js" } }));
    EXPECT_TRUE(events().empty()) << "neither loaded nor failed";
    EXPECT_EQ(pageValue("page"), Value("a"));
    EXPECT_EQ(w->baseURL(), base);

    // b.js does not match the pattern, so it loads and the callback count stays at one.
    act("load", Value::array({ "w", Value::array({ "b.js" }) }));
    app().runUntilIdle();
    EXPECT_EQ(pageValue("page"), Value("b")) << "what the pattern does not match loads";
    EXPECT_EQ(results("cbo").size(), 1u);

    // Options without a pattern intercept every load, but not going back to a page shown before.
    act("overrideUrlLoading", Value::array({ "w", Value::array({ Value::Dictionary {}, "cbo" }) }));
    // Intercepted: the page stays b.js and "cbo" gets "a.js". The back that follows reaches a.js
    // without a new result.
    act("load", Value::array({ "w", Value::array({ "a.js" }) }));
    act("back", Value::array({ "w", Value::array({}) }));
    app().runUntilIdle();
    EXPECT_EQ(pageValue("page"), Value("a"));
    ASSERT_EQ(results("cbo").size(), 2u);
    EXPECT_EQ(results("cbo")[1].message(), Value::dictionary({ { "url", "a.js" } }));
}

TEST_F(Content, AResourceRuleAnswersAPageLoadFromTheAppsFile)
{
    // The rule maps one URL to the app's www/b.js through the "_www/" prefix.
    act("overrideResourceRequest", Value::array({ "w", Value::array({ Value::array({ Value::dictionary({
        { "match", "https://example.invalid/b.js" }, { "redirect", "_www/b.js" } }) }) }) }));
    // The request carries a query that the match string lacks, and the rule still answers it from
    // the file.
    act("load", Value::array({ "w", Value::array({ "https://example.invalid/b.js?v=2" }) }));
    app().runUntilIdle();
    EXPECT_EQ(pageValue("page"), Value("b"));
    EXPECT_EQ(events(), std::vector<std::string> { "loaded" });
}

// Of ten entries only three are kept. An entry is dropped when its match is empty or missing, it
// has no redirect, the redirect climbs out with "..", is absolute or uses "_downloads/", or it is
// not a dictionary.
TEST_F(Content, ResourceRulesKeepOnlyEntriesThatNameAFileOfTheApp)
{
    auto rule = [](Value::Dictionary entries) { return Value(std::move(entries)); };
    Value const rules = Value::array({
        rule({ { "match", "kept" }, { "redirect", "_www/b.js" } }),
        rule({ { "match", "relative" }, { "redirect", "b.js" }, { "mime", "text/plain" } }),
        rule({ { "match", "documents" }, { "redirect", "_doc/saved.bin" } }),
        rule({ { "match", "" }, { "redirect", "_www/b.js" } }),
        rule({ { "redirect", "_www/b.js" } }),
        rule({ { "match", "no file" } }),
        rule({ { "match", "climbs out" }, { "redirect", "../../../outside.js" } }),
        rule({ { "match", "absolute" }, { "redirect", "/etc/hostname" } }),
        rule({ { "match", "public downloads" }, { "redirect", "_downloads/x.js" } }),
        "not a rule",
    });
    act("overrideResourceRequest", Value::array({ "w", Value::array({ rules }) }));
    std::filesystem::path const www = app().app()->appInfo()->wwwPath();
    std::filesystem::path const documents = app().app()->appInfo()->documentPath();
    std::vector<std::tuple<std::string, std::filesystem::path, std::string>> kept;
    for (auto const& r : w->resourceRules())
        kept.emplace_back(r.match, r.file, r.mimeType);
    // A bare relative path resolves under www like "_www/", and "_doc/" resolves under the
    // documents path. The MIME type follows the extension (.js, .bin) unless the rule gives one.
    EXPECT_EQ(kept, (std::vector<std::tuple<std::string, std::filesystem::path, std::string>> {
                        { "kept", www / "b.js", "application/javascript" },
                        { "relative", www / "b.js", "text/plain" },
                        { "documents", documents / "saved.bin", "application/octet-stream" } }));

    // An empty rule list replaces all earlier rules.
    act("overrideResourceRequest", Value::array({ "w", Value::array({ Value::Array {} }) }));
    EXPECT_TRUE(w->resourceRules().empty()) << "a later set replaces the earlier";
}

// A page may call these without end: the frame keeps the latest calls only.
TEST_F(Content, TheRecordOfContentCallsKeepsTheLatestOnly)
{
    // Three times the cap, each call with a 1 KiB payload. With a cap of 64, 192 calls leave
    // entries 128 to 191.
    std::size_t const calls = TMBCoreAppFrame::kRecordedContentOperations * 3;
    std::string const payload(1024, 'x');
    for (std::size_t i = 0; i < calls; ++i)
        act("test", Value::array({ "w", Value::array({ Value::array({ i, payload }) }) }));
    auto const& ops = w->contentOperations();
    ASSERT_EQ(ops.size(), TMBCoreAppFrame::kRecordedContentOperations);
    // The oldest entry kept is call number calls minus the cap; each older one has been dropped.
    EXPECT_EQ(ops.front().argument, Value::array({ calls - TMBCoreAppFrame::kRecordedContentOperations, payload }));
    EXPECT_EQ(ops.back().argument, Value::array({ calls - 1, payload }));
}

// A shipped host keeps no test records: however many and however large, the calls leave nothing.
TEST_F(Content, WithoutTestRecordsTheFrameKeepsNothingOfItsContentCalls)
{
    // Sixty calls, each carrying a 100,000-element array, follow this setting.
    foundation::setKeepsTestRecords(false);
    Value::Array elements(100'000, Value(1.5));
    for (int i = 0; i < 30; ++i) {
        act("test", Value::array({ "w", Value::array({ Value(elements) }) }));
        act("updateSubNViews", Value::array({ "w", Value::array({ Value(elements) }) }));
    }
    EXPECT_TRUE(w->contentOperations().empty());
}

TEST_F(Content, TitleBarOperationsReceiveTheWholeArguments)
{
    Value const P = Value::array({ "w", Value::array({ Value::dictionary({ { "index", 0 }, { "text", "9" } }) }) });
    for (char const* action : { "setTitleNViewButtonBadge", "removeTitleNViewButtonBadge", "showTitleNViewButtonRedDot",
             "hideTitleNViewButtonRedDot", "setTitleNViewButtonStyle" })
        act(action, P);
    // A direct call to titleNViewButtonCom adds no entry; the record holds only the five acted
    // calls.
    plugin()->titleNViewButtonCom(P, 6);
    std::vector<std::string> const expected { "setTitleNViewButtonBadge", "removeTitleNViewButtonBadge", "showTitleNViewButtonRedDot",
        "hideTitleNViewButtonRedDot", "setTitleNViewButtonStyle" };
    EXPECT_EQ(operationNames(*w), expected);
    // Each operation gets the whole P, window id included, not just the inner arguments.
    for (auto const& operation : w->contentOperations())
        EXPECT_EQ(operation.argument, P);

    act("setTitleNViewSearchInputText", Value::array({ "w", Value::array({ "tea" }) }));
    // The outer optional shows that the sync call was answered; the inner one holds the text read
    // back.
    auto text = app().execSync(*mainFrame(), "UI", "syncExecMethod",
        Value::array({ "UI", "getTitleNViewSearchInputText", Value::array({ "w" }) }));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, std::optional<Value>(Value("tea")));
}

}
}
