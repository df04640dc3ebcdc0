// What only the browser engine does: real HTML pages, their pixels in the window's screenshot,
// their cookies shared with the navigator, and pages that never finish loading.

#include "platform/foundation/file_manager.h"
#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/network_test_routes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using hosttest::HostRun;

namespace {

class PageEngineRun : public HostRun {
protected:
    void SetUp() override
    {
        if (!runsPageEngine())
            GTEST_SKIP() << "HTML pages need the browser engine";
    }
};

TEST_F(PageEngineRun, ABoxDrawnWithCssIsInTheScreenshotAtItsPlaceAndSize)
{
    auto const file = scratch / "box.png";
    auto const result = run(writePage(R"(<html><body style="margin:0; background:#ffffff">
        <div style="position:absolute; left:100px; top:200px; width:50px; height:60px; background:#ff0000"></div>
        <script>console.log('drawn');</script></body></html>)", "host.box"), { "--screenshot", file.string() });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "drawn\n");

    auto shot = uikit::UIImage::imageWithContentsOfFile(file.string());
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->pixelWidth(), 1170);
    constexpr std::uint32_t red = 0xFF0000FF;
    constexpr std::uint32_t white = 0xFFFFFFFF;
    // Points times the screen's scale of 3: the box spans x 300-450, y 600-780.
    hosttest::expectPixels(*shot, { { 302, 602, red }, { 447, 777, red }, { 375, 690, red }, { 297, 690, white },
        { 453, 690, white }, { 375, 597, white }, { 375, 783, white } });
}

TEST_F(PageEngineRun, AScriptPageAndAnHtmlPageWithTheSameScriptPrintTheSameLines)
{
    std::string const script = "console.log('one'); setTimeout(function () { console.warn('two'); }, 10);";
    auto const asScript = run(writeApp(script, "host.same.script"));
    auto const asPage = run(writePage("<html><body><script>" + script + "</script></body></html>", "host.same.page"));
    ASSERT_EQ(asScript.status, 0) << asScript.err;
    ASSERT_EQ(asPage.status, 0) << asPage.err;
    EXPECT_EQ(asScript.out, "one\n[warn] two\n");
    EXPECT_EQ(asPage.out, asScript.out);
}

TEST_F(PageEngineRun, ThePagesCookiesAreTheNavigatorsAndTheCacheClearsThem)
{
    auto const result = run(writePage(R"(<html><body><script>
        var url = location.href;
        document.cookie = 'page=from-the-page; max-age=3600';
        console.log('navigator: ' + vexa.bridge.execSync('navigator', 'getCookie', [url]));
        vexa.bridge.execSync('navigator', 'setCookie', [url, 'native=from-the-navigator; max-age=3600']);
        console.log('page: ' + document.cookie);
        vexa.bridge.exec('cache', 'clear', [vexa.bridge.callbackId(function () {
            console.log('after clearing: [' + document.cookie + '] ' + vexa.bridge.execSync('navigator', 'getCookie', [url]));
        })]);
        </script></body></html>)", "host.cookies", R"({"navigator": "TGNavigator", "cache": "TGCache"})"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "navigator: page=from-the-page\npage: page=from-the-page; native=from-the-navigator\nafter clearing: [] null\n");
}

// Another page is loaded into the launch frame while an image of the launch page still loads:
// the launch page was in, so the run is no failure.
TEST_F(PageEngineRun, ALaunchPageReplacedBeforeItsLoadEndedIsNoFailure)
{
    testsupport::LoopbackHttpServer server;
    testsupport::addNetworkTestRoutes(server);
    auto const app = writePage(R"(<html><body><script>
        console.log('the launch page ran');
        vexa.bridge.exec('UI', 'execMethod', ['UI', 'load', ['host.replaced', ['next.js']]]);
        </script><img src=")" + server.url("/stall") + R"("></body></html>)", "host.replaced", R"({"UI": "TGUI"})");
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(app / "www" / "next.js", "vexa.host.exit(0);"));
    auto const result = run(app, { "--timeout", "20" });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.err, ::testing::Not(::testing::HasSubstr("cannot load the launch page")));
    EXPECT_THAT(result.out, ::testing::StartsWith("the launch page ran\n"));
}

TEST_F(PageEngineRun, APageThatNeverFinishesLoadingEndsAtTheTimeLimit)
{
    testsupport::LoopbackHttpServer server;
    testsupport::addNetworkTestRoutes(server);
    auto const app = writePage("<html><body><script>console.log('started');</script><img src=\"" + server.url("/stall")
            + "\"></body></html>", "host.stalled");
    // A loaded machine may take longer than a short limit to start the web process and run the
    // page's first script: every run ends at its limit, and a longer one is tried until the page ran.
    hosttest::ShellRun result {};
    for (auto const* limit : { "6", "15", "40" }) {
        result = run(app, { "--timeout", limit });
        EXPECT_EQ(result.status, 124) << "limit " << limit << ": " << result.err;
        if (!result.out.empty())
            break;
    }
    EXPECT_EQ(result.out, "started\n");
}

}
