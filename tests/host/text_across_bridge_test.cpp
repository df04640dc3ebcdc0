// Text outside the Basic Multilingual Plane and a lone surrogate crossing between a page and
// the plugins it calls: storage keys and values (also in the next run), a log file's bytes, the
// user agent, a string made natively and read back through reflection, and console output.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <string>

using hosttest::HostRun;

namespace {

constexpr char kTextPlugins[] = R"({"storage": "TGNStorage", "log": "TGLog", "navigator": "TGNavigator", "invocation": "TGInvocation"})";

// U+1F600, U+1F601 and U+20BB7 (CJK extension B) as the page writes them.
constexpr char kTextPage[] = R"JS(
function sync(plugin, action, args) { return vexa.bridge.execSync(plugin, action, args); }
var grin = '\ud83d\ude00', beam = '\ud83d\ude01', extB = '\ud842\udfb7', lone = 'x\ud800y';

sync('storage', 'setItem', ['k' + grin, 'a' + extB]);
sync('storage', 'setItem', ['k' + beam, 'b']);
sync('storage', 'setItem', [lone, lone]);
var keys = sync('storage', 'getAllKeys', []);
console.log('items ' + sync('storage', 'getLength', []) + ' ' + (keys[0] === 'k' + grin) + ' ' + keys[0].length);
console.log('value ' + (sync('storage', 'getItem', ['k' + grin]) === 'string:a' + extB));
console.log('lone ' + (keys[2] === 'x\ufffdy'));

vexa.bridge.exec('log', 'logLevel', ['info', grin + extB + lone]);

sync('navigator', 'setUserAgent', ['UA ' + grin + extB, false]);
var ua = sync('navigator', 'getUserAgent', []);
console.log('agent ' + (ua === 'UA ' + grin + extB) + ' ' + ua.length);

var list = sync('invocation', '__newObject', ['NSMutableArray']);
sync('invocation', '__exec', [list.value, 'addObject:', [{ type: 'string', value: extB + grin }]]);
var kept = sync('invocation', '__exec', [list.value, 'firstObject']);
console.log('native ' + (kept.value === extB + grin) + ' ' + kept.value.length);
console.log(grin + extB);
)JS";

TEST_F(HostRun, TextOutsideTheBasicPlaneCrossesTheBridgeIntactBothWays)
{
    std::string const grin = "\xF0\x9F\x98\x80", beam = "\xF0\x9F\x98\x81", extB = "\xF0\xA0\xAE\xB7", replacement = "\xEF\xBF\xBD";
    auto const first = run(writeApp(kTextPage, "host.text", kTextPlugins));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out,
        "items 3 true 3\n"
        "value true\n"
        "lone true\n"
        "agent true 7\n"
        "native true 4\n"
            + grin + extB + "\n");

    auto const log = scratch / "sandbox" / "host.text" / "Library" / "Runtime" / "apps" / "host.text" / "log" / "wq.log";
    EXPECT_EQ(hosttest::fileContents(log), "[info] : " + grin + extB + "x" + replacement + "y\r\n");

    auto const again = run(writeApp("console.log(vexa.bridge.execSync('storage', 'getAllKeys', []).join(','));", "host.text", kTextPlugins));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "k" + grin + ",k" + beam + ",x" + replacement + "y\n");
}

}
