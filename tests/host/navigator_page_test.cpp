// The navigator from a page the host runs: the app status after system events, a synchronous
// action called as an asynchronous one, and cookies whose values reach past ASCII.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <string>

using hosttest::HostRun;

namespace {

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
    EXPECT_EQ(result.out, "start false\n2 true\n3 false\n2 true\n16 false\n");
}

TEST_F(HostRun, ASynchronousActionCalledAsynchronouslyThrowsNamingItSynchronous)
{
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
    EXPECT_EQ(result.out, "'navigator.getOrientation' is synchronous: call it with execSync\n"
                          "'navigator.getOrientation' is synchronous: call it with execSync\n0\n");
}

TEST_F(HostRun, ACookieValueKeepsEveryCharacter)
{
    auto const result = run(writeApp(R"JS(
        function sync(action, args) { return vexa.bridge.execSync('navigator', action, args); }
        sync('setCookie', ['http://shop.example.com/', 'u=caf\u00e9-\u4f60\u597d; Path=/']);
        sync('setCookie', ['http://shop.example.com/', 'emoji=\ud83d\ude00 ok']);
        var text = sync('getCookie', ['http://shop.example.com/cart']);
        console.log(text);
        console.log(text === 'u=caf\u00e9-\u4f60\u597d; emoji=\ud83d\ude00 ok');
    )JS", "host.cookies", kNavigatorPlugins));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "u=caf\xC3\xA9-\xE4\xBD\xA0\xE5\xA5\xBD; emoji=\xF0\x9F\x98\x80 ok\ntrue\n");
}

}
