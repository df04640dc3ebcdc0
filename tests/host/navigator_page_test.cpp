// The navigator from a page the host runs: the app status after system events.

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

}
