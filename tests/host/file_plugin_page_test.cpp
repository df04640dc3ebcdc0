// Where the file plugin may write for a page the host runs: never into the app's own www
// folder, and a web image only within the app's bound.

#include "tests/host/host_fixture.h"
#include "tests/support/loopback_http_server.h"

#include <httplib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using hosttest::HostRun;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The plugin table for writeApp: the file plugin under the name "file", which every bridge call in
// these pages uses.
constexpr char kFilePlugins[] = R"({"file": "TGFile"})";

// Calls getImageInfo for each [url, save path] in turn, logging each answer.
std::string imageInfoPage(std::string const& calls, std::string const& then = "")
{
    // The script splices in `calls`, a JavaScript array literal of [url, path] pairs, and `then`,
    // code run once the last answer is in. Each call starts only from the previous one's answer,
    // success or error alike, so the log lines come out in the array's order, one per call.
    return R"JS(
        var calls = )JS" + calls + R"JS(;
        function next(i) {
            if (i === calls.length) {
                )JS" + then + R"JS(
                return;
            }
            function done(text) { console.log(calls[i][1] + ' ' + text); next(i + 1); }
            vexa.bridge.exec('file', 'getImageInfo', [vexa.bridge.callbackId(
                function (m) { done('saved ' + m.type); }, function (e) { done(e.code + ' ' + e.message); }), calls[i][0], calls[i][1]]);
        }
        next(0);
    )JS";
}

// The body the loopback server serves; the saved copy is checked against its size.
std::vector<std::uint8_t> pngBytes()
{
    // A 1 x 1 PNG.
    return { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1f,
        0x15, 0xc4, 0x89, 0, 0, 0, 13, 'I', 'D', 'A', 'T', 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0, 0x05, 0, 0x01, 0xff, 0x56,
        0xe0, 0x2c, 0x4c, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82 };
}

TEST_F(HostRun, NothingAPageAsksForIsWrittenIntoItsOwnWwwFolder)
{
    testsupport::LoopbackHttpServer server({ { "/logo.png", pngBytes() } });
    std::string const url = server.url("/logo.png");
    auto const page = imageInfoPage("[['" + url + "', '_www/index.js'], ['" + url + "', '_www/'], ['" + url + "', '_doc/logo.png']]",
        R"JS(vexa.bridge.exec('file', 'chooseFile', [vexa.bridge.callbackId(function () { console.log('picker shown'); },
                 function (e) { console.log('chooseFile ' + e.code + ' ' + e.message); }), { filename: '_www/index.js' }]);)JS");
    auto const app = writeApp(page, "host.www", kFilePlugins);

    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.err;
    // Both www targets are answered -1 and chooseFile 6; only the _doc save goes through.
    EXPECT_EQ(result.out,
        "_www/index.js -1 Failed to download image\n"
        "_www/ -1 Failed to download image\n"
        "_doc/logo.png saved png\n"
        "chooseFile 6 No modification allowed\n");
    // One request for three calls: the two www targets were answered without reaching the server.
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string> { "/logo.png" });
    // index.js still holds the page as written, and the count below shows nothing was added beside
    // it.
    EXPECT_EQ(hosttest::fileContents(app / "www" / "index.js"), page);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app / "www"), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(hosttest::fileContents(documentsOf("host.www") / "logo.png").size(), pngBytes().size());
}

TEST_F(HostRun, AWebImagePastTheAppsBoundFailsWithoutLeavingAFile)
{
    // big.png is 4096 bytes, past the 1000-byte imageBodyLimit that the settings below give this
    // app; logo.png is the small PNG.
    testsupport::LoopbackHttpServer server({ { "/big.png", std::vector<std::uint8_t>(4096, 0x42) }, { "/logo.png", pngBytes() } });
    // big.png is asked for once to a file path and once, with ?unsized, to a folder path; logo.png
    // with the same query still saves, so the query alone does not make a call fail.
    auto const page = imageInfoPage("[['" + server.url("/big.png") + "', '_doc/big.png'], ['" + server.url("/big.png?unsized")
        + "', '_doc/unsized/'], ['" + server.url("/logo.png?unsized") + "', '_doc/logo.png']]");
    auto const result = run(writeApp(page, "host.bound", kFilePlugins, R"({"imageBodyLimit": 1000})"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
        "_doc/big.png -1 Failed to download image\n"
        "_doc/unsized/ -1 Failed to download image\n"
        "_doc/logo.png saved png\n");
    std::vector<std::string> kept;
    // Folders are skipped and only files counted, so the check is that no file from either big.png
    // call is left under _doc.
    for (auto const& entry : std::filesystem::recursive_directory_iterator(documentsOf("host.bound"))) {
        if (!entry.is_directory())
            kept.push_back(entry.path().lexically_relative(documentsOf("host.bound")).string());
    }
    EXPECT_EQ(kept, std::vector<std::string> { "logo.png" });
}

// A page leaving while a web image and a request stall (headers sent, then nothing) ends the run
// at once: the transfers are dropped, their calls left unanswered, and no file is left of them.
TEST_F(HostRun, APageLeavingWhileTransfersStallEndsTheRunAtOnce)
{
    testsupport::LoopbackHttpServer server({ { "/stalled.png", pngBytes() } });
    server.holdAfter("/stalled.png", 0);
    // /started answers "yes" only once the server has seen both requests for /stalled.png, the
    // image call's and the xhr's; until then the page asks again every 20 ms.
    server.on("GET", "/started", [&server](httplib::Request const&, httplib::Response& response) {
        response.set_content(server.requestsFor("/stalled.png") == 2 ? "yes" : "no", "text/plain");
    });
    // Leaves once the server has both requests.
    auto const page = R"JS(
        vexa.bridge.exec('file', 'getImageInfo', [vexa.bridge.callbackId(
            function () { console.log('answered'); }, function (e) { console.log('failed ' + e.code); }),
            ')JS" + server.url("/stalled.png") + R"JS(', '_doc/stalled.png']);
        vexa.bridge.exec('xhr', 'open', ['stalled', 'GET', ')JS" + server.url("/stalled.png") + R"JS(']);
        vexa.bridge.exec('xhr', 'send', ['stalled', vexa.bridge.callbackId(function (record) {
            if (record.readyState === 4)
                console.log('request answered');
        })]);
        function ask() {
            vexa.bridge.exec('xhr', 'open', ['started', 'GET', ')JS" + server.url("/started") + R"JS(']);
            var text = '';
            vexa.bridge.exec('xhr', 'send', ['started', vexa.bridge.callbackId(function (record) {
                if (record.responseText !== undefined)
                    text = record.responseText;
                if (record.readyState !== 4)
                    return;
                if (text === 'yes')
                    vexa.host.exit(5);
                else
                    setTimeout(ask, 20);
            })]);
        }
        ask();
    )JS";
    // The page needs both the file and the xhr plugin; the run must end through the page's
    // exit(5), not by waiting out this 120-second limit.
    auto const result = run(writeApp(page, "host.stalled", R"({"file": "TGFile", "xhr": "TGXHR"})"), { "--timeout", "120" });

    EXPECT_EQ(result.status, 5) << result.err;
    // Empty output: neither the image call's callback nor the stalled request's was answered.
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, Not(HasSubstr("vexa-shell")));
    // The error_code overload of exists, so a failing check reports false instead of throwing.
    std::error_code missing;
    EXPECT_FALSE(std::filesystem::exists(documentsOf("host.stalled") / "stalled.png", missing));
}

}
