/*
 * Tests of createShortcut. The plugin adds fields to the page's options, writes them as
 * pretty-printed JSON, percent-escapes the JSON and opens it as the query of the loopback shortcut
 * page. It answers a callback with an unknown result. The fixture serves that page from a local
 * HTTP server whose port it puts in engine state, marks http as openable and clears the system
 * log. Its helpers then read the log, the application's opened URLs and the server's recorded
 * requests, and a test waits for the page request before inspecting queries.
 */
#include "tests/bridge/navigator/navigator_fixture.h"

#include "bridge/navigator/shortcut_page.h"
#include "platform/foundation/json.h"
#include "platform/foundation/system_log.h"
#include "tests/support/loopback_http_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace navigatortest {
namespace {

// Undoes %XX escapes and copies every other character unchanged. For example, "%7B%22a%22%7D"
// becomes "{\"a\"}".
std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
            // The two characters are read as base-16, so "%C3%A9" comes back as two separate bytes
            // of the UTF-8 sequence.
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool onlyUnreservedOrEscapes(std::string const& query)
{
    // The lambda takes unsigned char so that bytes above 127 never reach isalnum as negative
    // values. Only letters, digits, "-._~" and "%" pass.
    return std::all_of(query.begin(), query.end(), [](unsigned char c) { return std::isalnum(c) || std::string_view("-._~%").find(c) != std::string_view::npos; });
}

Value optionsIn(std::string const& query)
{
    auto parsed = foundation::parseJson(percentDecoded(query));
    EXPECT_TRUE(parsed) << query;
    return parsed ? *parsed : Value();
}

class Shortcut : public NavigatorFixture {
protected:
    // The runtime's shortcut server as the test starts it: on loopback, at a free port.
    Shortcut()
    {
        server.on("GET", "/mKsHotCut.html",
            [](httplib::Request const&, httplib::Response& response) { response.set_content("<html></html>", "text/html"); });
        // The plugin builds its page URL with this port, as the expected URL in the first test
        // shows.
        engineState().shortcutServerPort = server.port();
        // Making http openable lets the plugin open the page; the test for a failing open turns it
        // off again.
        application()->setURLSchemeOpenable("http", true);
        // Clearing the log means pageLoaded sees only lines written during this test.
        foundation::SystemLog::clear();
    }

    static Ref<uikit::UIApplication> application() { return uikit::UIApplication::sharedApplication(); }
    bool pageLoaded()
    {
        auto const lines = foundation::SystemLog::lines();
        // A log line beginning "shortcut page " is taken as the sign that the page was requested.
        return std::any_of(lines.begin(), lines.end(), [](auto const& line) { return line.text.starts_with("shortcut page "); });
    }
    std::string lastOpenedQuery()
    {
        auto const& opened = application()->openedURLs();
        if (opened.empty())
            return {};
        // If there is no '?', find returns npos and adding 1 wraps to 0, so the whole URL comes
        // back.
        return opened.back().substr(opened.back().find('?') + 1);
    }

    // The raw query of each request for the page.
    std::vector<std::string> pageQueries() const
    {
        std::vector<std::string> found;
        for (auto const& request : server.requests()) {
            auto const question = request.target.find('?');
            // Only requests for the shortcut page count, and a request without a query gives an
            // empty string.
            if (request.path == "/mKsHotCut.html")
                found.push_back(question == std::string::npos ? std::string() : request.target.substr(question + 1));
        }
        return found;
    }

    testsupport::LoopbackHttpServer server;
};

Value const kUnknownAnswer = Value::dictionary({ { "result", "unknown" }, { "sure", false } });

TEST_F(Shortcut, OpensTheLoopbackPageWithTheEscapedOptionsAndAnswersUnknown)
{
    // The values carry reserved characters, spaces and quotes to exercise the escaping.
    Value const options = Value::dictionary({ { "name", "Shop & Co" }, { "extras", "a=1#?/[] \"quoted\"" }, { "n", 2 } });

    auto const answered = exec("createShortcut", Value::array({ options, "cb" }));

    ASSERT_EQ(answered.size(), 1u);
    // The answer has status 2 and does not keep the callback.
    EXPECT_EQ(answered[0].status(), 2);
    EXPECT_EQ(answered[0].message(), kUnknownAnswer);
    EXPECT_FALSE(answered[0].keepCallback());

    // The page is requested asynchronously, so the test waits until it has been loaded before
    // reading the server's requests.
    ASSERT_TRUE(runUntil([&] { return pageLoaded(); }));
    auto const queries = pageQueries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_TRUE(onlyUnreservedOrEscapes(queries[0])) << queries[0];
    // The plugin adds appid "test.app" to the given options.
    EXPECT_EQ(optionsIn(queries[0]),
        Value::dictionary({ { "name", "Shop & Co" }, { "extras", "a=1#?/[] \"quoted\"" }, { "n", 2 }, { "appid", "test.app" } }));
    // Pretty-printed JSON holds newlines, which must have been escaped as %0A, since the raw query
    // passed the unreserved check.
    EXPECT_NE(percentDecoded(queries[0]).find('\n'), std::string::npos) << "pretty-printed";
    EXPECT_EQ(application()->openedURLs(),
        std::vector<std::string> { "http://127.0.0.1:" + std::to_string(server.port()) + "/mKsHotCut.html?" + queries[0] });
    // The plugin starts the shortcut server once for this shortcut.
    EXPECT_EQ(engineState().shortcutServerStarts, 1);
    EXPECT_TRUE(engineState().isCreateShortCut);
}

TEST_F(Shortcut, AStreamedAppAddsItsNameIconAndTestVersion)
{
    app.app()->setDrovel(true);
    appState().testVersion = true;

    exec("createShortcut", Value::array({ Value::dictionary({ { "name", "Given" } }), "cb" }));

    // A streamed app adds stream, an icon path under its work root and, because testVersion is
    // set, testver.
    EXPECT_EQ(optionsIn(lastOpenedQuery()),
        Value::dictionary({ { "name", "Given" }, { "appid", "test.app" }, { "stream", true },
            { "icon", app.app()->workRootPath() + "/icon.png" }, { "testver", true } }));
    exec("createShortcut", Value::array({ "not options", "cb" }));
    // Options that are not a dictionary fall back to a name of "Test app".
    EXPECT_EQ(optionsIn(lastOpenedQuery())["name"], Value("Test app"));
    // Waiting for the second request lets that page load finish inside this test.
    runUntil([&] { return pageQueries().size() == 2; });
}

TEST_F(Shortcut, APageThatCannotBeOpenedAnswersCodeMinusOne)
{
    application()->setURLSchemeOpenable("http", false);

    auto const answered = exec("createShortcut", Value::array({ Value::Dictionary(), "cb" }));

    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].status(), 2);
    // When the page cannot be opened, the answer adds code -1. The server is never started, so the
    // openable check comes before it.
    EXPECT_EQ(answered[0].message(), Value::dictionary({ { "result", "unknown" }, { "sure", false }, { "code", -1 } }));
    EXPECT_TRUE(application()->openedURLs().empty());
    EXPECT_EQ(engineState().shortcutServerStarts, 0);
}

TEST_F(Shortcut, AnswersNothingWithoutACallbackIdOrWhenAStreamedAppMayNotCreateOne)
{
    // The arguments carry no callback id, so nothing is answered, but the page is still opened.
    exec("createShortcut", Value::array({ Value::Dictionary() }));
    EXPECT_TRUE(app.recorder().results().empty());
    EXPECT_EQ(application()->openedURLs().size(), 1u);
    // Waiting for this load keeps its request from arriving during the second half of the test.
    runUntil([&] { return pageLoaded(); });

    app.app()->setDrovel(true);
    engineState().canCreateShortCut = false;
    // A streamed app with canCreateShortCut false neither answers nor opens a page, as the
    // unchanged count of one opened URL shows.
    exec("createShortcut", Value::array({ Value::Dictionary(), "cb" }));
    EXPECT_TRUE(app.recorder().results().empty());
    EXPECT_EQ(application()->openedURLs().size(), 1u);
}

TEST(ShortcutPage, EscapesEverythingButUnreservedCharacters)
{
    EXPECT_EQ(percentEscaped("aZ09-._~"), "aZ09-._~");
    // Every other character becomes % and two upper-case hex digits.
    EXPECT_EQ(percentEscaped("!*'();:@&=+$,/?%#[] "), "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20");
    // Non-ASCII text is escaped byte by byte in UTF-8, and a newline becomes %0A.
    EXPECT_EQ(percentEscaped("{\"é\"\n}"), "%7B%22%C3%A9%22%0A%7D");
}

}
}
