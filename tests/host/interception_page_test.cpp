// What a page takes over of its own traffic: a navigation it intercepts is heard by its callback
// and never made, and a resource rule answers its requests (an image in the browser engine, a
// page load in either) from a file of the app. Nothing here reaches the network: the
// "example.invalid" addresses only ever resolve to the app's answers.

#include "platform/foundation/file_manager.h"
#include "platform/uikit/ui_image.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using hosttest::HostRun;
using hosttest::kWindowsPlugins;

namespace {

// The windows plugin's calls, and the page's own window.
std::string const kSelfCalls = std::string(hosttest::kWindowCalls) + "var self = query('getLaunchWebview', []).uuid;\n";

TEST_F(HostRun, AnInterceptedNavigationReachesThePagesCallbackAndThePageStays)
{
    auto const result = run(writeApp(kSelfCalls + R"(
function where() { return typeof location === 'object' ? location.href : query('getUrl', [self]); }
var before = where();
var heard = vexa.bridge.callbackId(function (e) {
    console.log('intercepted ' + e.url);
    console.log(where() === before ? 'the page stayed' : 'the page went to ' + where());
    vexa.host.exit(0);
});
ui('overrideUrlLoading', [self, [{ match: 'https://example.invalid/*' }, heard]]);
// A page of the browser engine goes there itself; a script page asks its window to.
if (typeof location === 'object')
    location.href = 'https://example.invalid/next';
else
    ui('load', [self, ['https://example.invalid/next']]);
)", "host.intercept", kWindowsPlugins));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "intercepted https://example.invalid/next\nthe page stayed\n");
}

// The script engine's pages load nothing of their own but the pages themselves: there a rule
// answers the page.
TEST_F(HostRun, AResourceRuleAnswersAPageLoadFromTheAppsFile)
{
    auto const app = writeApp(kSelfCalls + R"(
ui('overrideResourceRequest', [self, [[{ match: 'https://example.invalid/next.js', redirect: '_www/next.js' }]]]);
ui('load', [self, ['https://example.invalid/next.js']]);
)", "host.rule.page", kWindowsPlugins);
    ASSERT_TRUE(foundation::NSFileManager::defaultManager().writeFileAtomically(app / "www" / "next.js",
        "console.log('the next page, from the app'); vexa.host.exit(0);"));
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "the next page, from the app\n") << result.err;
}

TEST_F(HostRun, AResourceRuleAnswersThePagesImageFromTheAppsFile)
{
    if (!runsPageEngine())
        GTEST_SKIP() << "script pages load no images";
    // The rule is the window's: the page it loads next asks for the image.
    auto const app = writeApp(kSelfCalls + R"(
ui('overrideResourceRequest', [self, [[{ match: 'https://example.invalid/pic.png', redirect: '_www/pic.png' }]]]);
ui('load', [self, ['picture.html']]);
)", "host.rule.image", kWindowsPlugins);
    auto& files = foundation::NSFileManager::defaultManager();
    ASSERT_TRUE(files.writeFileAtomically(app / "www" / "picture.html", R"(<html><body style="margin:0; background:#ffffff">
<img src="https://example.invalid/pic.png" style="position:absolute; left:100px; top:200px; width:50px; height:60px"
    onload="console.log('loaded ' + this.naturalWidth + 'x' + this.naturalHeight); vexa.host.exit(0);"
    onerror="console.log('failed'); vexa.host.exit(1);">
</body></html>)"));
    std::vector<std::uint8_t> green;
    for (int i = 0; i < 10 * 12; ++i)
        green.insert(green.end(), { 0x00, 0xFF, 0x00, 0xFF });
    auto const png = uikit::UIImage::imageWithRGBA(10, 12, std::move(green))->pngData();
    ASSERT_TRUE(files.writeFileAtomically(app / "www" / "pic.png", png->bytes()));

    auto const shot = scratch / "image.png";
    auto const result = run(app, { "--screenshot", shot.string() });
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "loaded 10x12\n");
    auto const image = uikit::UIImage::imageWithContentsOfFile(shot.string());
    ASSERT_TRUE(image);
    constexpr std::uint32_t kGreen = 0x00FF00FF;
    constexpr std::uint32_t kWhite = 0xFFFFFFFF;
    // Points times the screen's scale of 3: the image spans x 300-450, y 600-780.
    hosttest::expectPixels(*image, { { 303, 603, kGreen }, { 446, 776, kGreen }, { 375, 690, kGreen }, { 296, 690, kWhite },
        { 454, 690, kWhite }, { 375, 596, kWhite }, { 375, 784, kWhite } });
}

}
