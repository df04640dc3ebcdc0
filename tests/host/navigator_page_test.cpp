// The navigator from a page the host runs: the app status after system events, a synchronous
// action called as an asynchronous one, and cookies: their order and values that reach past
// ASCII.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <string>

using hosttest::HostRun;

namespace {

// Both tests that call 'invocation' need it listed here next to 'navigator'; a page can only reach
// the plugins its app maps.
constexpr char kNavigatorPlugins[] = R"({"navigator": "TGNavigator", "invocation": "TGInvocation"})";

TEST_F(HostRun, APageHearsItIsInTheBackgroundAfterTheSystemSaysSo)
{
    // The application delegate's forwarding of a system event, reached through reflection.
    auto const result = run(writeApp(R"JS(
        function sync(plugin, action, args) { return vexa.bridge.execSync(plugin, action, args); }
        function event(code) {
            sync('invocation', 'invoke', ['TMBCore', 'handleSysEvent:withObject:', [{ type: 'number', value: code }, { type: 'null' }]]);
            console.log(code + ' ' + sync('navigator', 'isBackground', []));
        }
        console.log('start ' + sync('navigator', 'isBackground', []));
        event(2);
        event(3);
        event(2);
        event(16);
    )JS", "host.background", kNavigatorPlugins));
    ASSERT_EQ(result.status, 0) << result.err;
    // Each line pairs an event code with the status read right after it. Code 2 sets background,
    // while 3 and 16 clear it. The second 2 sets it again, so the status follows the latest event
    // rather than only the first.
    EXPECT_EQ(result.out, "start false\n2 true\n3 false\n2 true\n16 false\n");
}

TEST_F(HostRun, ASynchronousActionCalledAsynchronouslyThrowsNamingItSynchronous)
{
    // viaExec is called twice to show the call throws every time, not just once, and its callback
    // never runs: no 'answered' line may appear.
    auto const result = run(writeApp(R"JS(
        function viaExec() {
            try {
                vexa.bridge.exec('navigator', 'getOrientation', [vexa.bridge.callbackId(function (m) { console.log('answered ' + m); })]);
                return 'no error';
            } catch (e) {
                return e.message;
            }
        }
        console.log(viaExec());
        console.log(viaExec());
        console.log(vexa.bridge.execSync('navigator', 'getOrientation', []));
    )JS", "host.orientation", kNavigatorPlugins));
    ASSERT_EQ(result.status, 0) << result.err;
    // After the two identical errors, the same action through execSync returns its value directly.
    EXPECT_EQ(result.out, "'navigator.getOrientation' is synchronous: call it with execSync\n"
                          "'navigator.getOrientation' is synchronous: call it with execSync\n0\n");
}

TEST_F(HostRun, ACookieTextListsLongerPathsFirstThenTheCookiesMadeEarlier)
{
    // Only p has a longer path (/cart), so it leads. The rest keep the order they were made,
    // whatever Domain they name.
    auto const result = run(writeApp(R"JS(
        function sync(action, args) { return vexa.bridge.execSync('navigator', action, args); }
        function set(cookie) { sync('setCookie', ['http://shop.example.com/', cookie]); }
        set('a=1');
        set('b=2; Domain=example.com');
        set('p=3; Path=/cart');
        set('d=4; Domain=shop.example.com');
        set('f=6');
        set('g=7');
        console.log(sync('getCookie', ['http://shop.example.com/cart/list']));
        // A replacement keeps its place; a cookie made again after its removal comes last.
        set('a=8');
        set('b=2; Domain=example.com; Max-Age=0');
        set('b=9; Domain=example.com');
        console.log(sync('getCookie', ['http://shop.example.com/cart/list']));
    )JS", "host.cookie.order", kNavigatorPlugins));
    ASSERT_EQ(result.status, 0) << result.err;
    // In the second line, a=8 stays where a=1 was. Max-Age=0 removes b, so the b=9 made after it
    // comes last.
    EXPECT_EQ(result.out, "p=3; a=1; b=2; d=4; f=6; g=7\np=3; a=8; d=4; f=6; g=7; b=9\n");
}

TEST_F(HostRun, ACookieValueKeepsEveryCharacter)
{
    // Both cookies are set from '/', so both reach /cart. The emoji value also holds a space,
    // which must survive.
    auto const result = run(writeApp(R"JS(
        function sync(action, args) { return vexa.bridge.execSync('navigator', action, args); }
        sync('setCookie', ['http://shop.example.com/', 'u=caf\u00e9-\u4f60\u597d; Path=/']);
        sync('setCookie', ['http://shop.example.com/', 'emoji=\ud83d\ude00 ok']);
        var text = sync('getCookie', ['http://shop.example.com/cart']);
        console.log(text);
        console.log(text === 'u=caf\u00e9-\u4f60\u597d; emoji=\ud83d\ude00 ok');
    )JS", "host.cookies", kNavigatorPlugins));
    ASSERT_EQ(result.status, 0) << result.err;
    // Output is compared as raw UTF-8 bytes. The surrogate pair in the script must come out as one
    // four-byte sequence, not as two halves.
    EXPECT_EQ(result.out, "u=caf\xC3\xA9-\xE4\xBD\xA0\xE5\xA5\xBD; emoji=\xF0\x9F\x98\x80 ok\ntrue\n");
}

}
