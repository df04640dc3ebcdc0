// What a frame takes over of its page's own traffic in the browser engine, heard by a loopback
// server that sees whatever does leave: a navigation the frame intercepts and a request that a
// resource rule answers never reach it; what neither picks out does.

#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "platform/uikit/ui_image.h"
#include "tests/platform/foundation/value_printer.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/webkit/webkit_page_engine.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "tests/runtime/webkit/page_engine_fixture.h"
#include "tests/support/loopback_http_server.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace webkittest {
namespace {

using foundation::Value;

// Builds a PNG of width × height pixels in one colour and returns its bytes as a string, so it can
// be put in the app folder. Each pixel's bytes are taken from rgba high byte first: for 0x00FF00FF
// that is 00, FF, 00, FF.
std::string pngOf(int width, int height, std::uint32_t rgba)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        for (int shift : { 24, 16, 8, 0 })
            pixels.push_back(static_cast<std::uint8_t>(rgba >> shift));
    }
    auto const png = uikit::UIImage::imageWithRGBA(width, height, std::move(pixels))->pngData();
    return std::string(png->bytes().begin(), png->bytes().end());
}

class Interception : public PageEngineFixture {
protected:
    // Removes every observer registered with this fixture, both the one from startPage and those
    // added in tests.
    ~Interception() override { foundation::NSNotificationCenter::defaultCenter().removeObserver(this); }

    void startPage(std::map<std::string, std::string> files = {})
    {
        // The link and the form both point at the loopback server's /away, so any navigation that
        // is not intercepted shows up as a server request.
        std::string const away = server.url("/away");
        startApp("<html><body><a id=\"link\" href=\"" + away + "\">away</a><form id=\"form\" action=\"" + away
                + "\"><input name=\"q\" value=\"1\"></form><script>window.marker = 'still here';</script></body></html>",
            {}, std::move(files));
        // No navigation is tried before pagesHaveTheirExtension reports true.
        ASSERT_TRUE(waitFor([] { return runtime::webkit::pagesHaveTheirExtension(); }));
        // Records the url of each override notice for the main frame; heard stays empty when
        // nothing is intercepted.
        foundation::NSNotificationCenter::defaultCenter().addObserver(this, TMBCoreAppFrameOverrideUrlLoadingNotificationKey,
            app->mainFrame().get(), [this](foundation::NSNotification const& posted) { heard.push_back(posted.userInfo["url"].asString()); });
    }

    testsupport::LoopbackHttpServer server;
    std::vector<std::string> heard;
};

struct NavigationCase {
    char const* label;
    char const* script;
    // The path the navigation goes to, and whether the frame intercepts it.
    char const* path;
    bool intercepted;
};

// gtest prints a parameter through PrintTo; printing the label keeps failure output readable.
void PrintTo(NavigationCase const& c, std::ostream* os) { *os << c.label; }

class PageNavigations : public Interception, public ::testing::WithParamInterface<NavigationCase> { };

TEST_P(PageNavigations, AreTheFramesToInterceptBeforeTheyLeave)
{
    startPage();
    auto const& c = GetParam();
    // The trailing * matches /away and /away?q=1 but not /elsewhere, which is the unmatched case.
    app->mainFrame()->overrideUrlLoading(Value::dictionary({ { "match", server.url("/away*") } }));
    // Each script ends in 0, so the evaluation answers with a plain number.
    pageValue(c.script);
    if (!c.intercepted) {
        // An unmatched navigation leaves: the server sees it exactly once and no override notice
        // is posted.
        EXPECT_TRUE(waitFor([&] { return server.requestsFor(c.path) == 1; }));
        EXPECT_TRUE(heard.empty());
        return;
    }
    ASSERT_TRUE(waitFor([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<std::string> { server.url(c.path) });
    // An intercepted navigation leaves the page in place: the marker survives and the location is
    // still a file: URL.
    EXPECT_EQ(pageValue("window.marker + ' ' + location.protocol"), Value("still here file:"));
    EXPECT_TRUE(server.requests().empty());
}

// Location assignment, link click, form submit (a GET, so the query ?q=1 is added) and an
// unmatched location assignment.
INSTANTIATE_TEST_SUITE_P(Ways, PageNavigations, ::testing::Values(
    NavigationCase { "location", "location.href = document.getElementById('link').href; 0", "/away", true },
    NavigationCase { "link", "document.getElementById('link').click(); 0", "/away", true },
    NavigationCase { "form", "document.getElementById('form').submit(); 0", "/away?q=1", true },
    NavigationCase { "unmatched", "location.href = document.getElementById('link').href.replace('away', 'elsewhere'); 0",
        "/elsewhere", false }),
    [](auto const& info) { return std::string(info.param.label); });

// Options without a pattern intercept every navigation the page starts, but the frame chose its
// own loads: an HTML page, a script page, data and a recovered page all load.
TEST_F(Interception, TheLoadsTheFrameMakesAreNotAskedAgain)
{
    startPage({ { "www/next.js", "window.marker = 'next';" } });
    auto frame = app->mainFrame();
    int loads = 0;
    foundation::NSNotificationCenter::defaultCenter().addObserver(this, TMBCoreAppFrameDidLoadNotificationKey, frame.get(),
        [&](auto const&) { ++loads; });
    frame->loadPage("next.js");
    ASSERT_TRUE(waitFor([&] { return loads == 1; }));
    // An empty options dictionary has no pattern, so from here every navigation the page starts
    // would be intercepted.
    frame->overrideUrlLoading(Value::Dictionary {});

    frame->webEngine()->goBack();
    ASSERT_TRUE(waitFor([&] { return loads == 2; }));
    EXPECT_EQ(pageValue("window.marker"), Value("still here"));
    frame->webEngine()->goForward();
    ASSERT_TRUE(waitFor([&] { return loads == 3; }));
    EXPECT_EQ(pageValue("window.marker"), Value("next"));
    std::string const data = "<html><body><script>window.marker = 'data';</script></body></html>";
    frame->loadData({ data.begin(), data.end() }, "text/html", "utf-8", "");
    ASSERT_TRUE(waitFor([&] { return loads == 4; }));
    EXPECT_EQ(pageValue("window.marker"), Value("data"));
    // This loadPage is the only load that posts an override notice, with the relative path as its
    // url. Ending the page processes then makes the frame load its page again, which is the fifth
    // load.
    frame->loadPage("index.html");
    runtime::webkit::endPageProcesses();
    ASSERT_TRUE(waitFor([&] { return loads == 5; }));
    EXPECT_TRUE(heard.size() == 1 && heard[0] == "index.html") << "only the frame's own loadPage was intercepted";
}

TEST_F(Interception, ARuleAnswersThePagesImagesFromTheAppsFileInEachOfItsProcesses)
{
    startPage({ { "www/pic.png", pngOf(7, 5, 0x00FF00FF) } });
    // The rule sends requests for the server's /pic* to the app's www/pic.png and is scoped to the
    // main frame's ID.
    app->app()->overrideResourceRuleManager()->addRule(
        Value::array({ Value::dictionary({ { "match", server.url("/pic*") }, { "redirect", "_www/pic.png" } }) }),
        app->mainFrame()->frameID());
    // Loads one image the rule answers and one it does not, pushing either the natural size or
    // 'failed' into window.sizes.
    std::string const load = "window.sizes = []; ['" + server.url("/pic.png?v=1") + "', '" + server.url("/missing.png")
        + "'].forEach(function (src) { var img = new Image(); img.onload = function () { sizes.push(img.naturalWidth + 'x'"
          " + img.naturalHeight); }; img.onerror = function () { sizes.push('failed'); }; img.src = src; }); 0";
    auto loaded = [&] {
        pageValue(load);
        return waitFor([&] { return pageValue("sizes.length") == Value(2); });
    };
    ASSERT_TRUE(loaded());
    // Sorting removes dependence on which image finishes first: "7x5" sorts before "failed".
    EXPECT_EQ(pageValue("sizes.sort().join()"), Value("7x5,failed"));
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string> { "/missing.png" }) << "only what no rule answers leaves";

    int loads = 0;
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    center.addObserver(this, TMBCoreAppFrameDidLoadNotificationKey, app->mainFrame().get(), [&](auto const&) { ++loads; });
    // Ending the page processes forces a reload in a new process; the wait also needs the
    // extension back before images are loaded again.
    runtime::webkit::endPageProcesses();
    ASSERT_TRUE(waitFor([&] { return loads == 1 && runtime::webkit::pagesHaveTheirExtension(); }));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(pageValue("sizes.sort().join()"), Value("7x5,failed"));
    // Even in the new process the rule answers, so /pic.png never reaches the server.
    EXPECT_EQ(server.requestsFor("/pic.png"), 0);
}

}
}
