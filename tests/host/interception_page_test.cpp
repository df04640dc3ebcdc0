// What a page takes over of its own traffic: a navigation it intercepts is heard by its callback
// and never made. Nothing here reaches the network.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <string>

using hosttest::HostRun;

namespace {

constexpr char kWindowsPlugins[] = R"({"UI": "TGUI"})";

constexpr char kWindowCalls[] = R"(
function ui(action, P) { vexa.bridge.exec('UI', 'execMethod', ['UI', action, P]); }
function query(action, P) { return vexa.bridge.execSync('UI', 'syncExecMethod', ['UI', action, P]); }
var self = query('getLaunchWebview', []).uuid;
)";

TEST_F(HostRun, AnInterceptedNavigationReachesThePagesCallbackAndThePageStays)
{
    auto const result = run(writeApp(std::string(kWindowCalls) + R"(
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

}
