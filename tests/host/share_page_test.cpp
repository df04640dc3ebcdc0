// The system share sheet and the share panel as a page reaches them through the real host.

#include "platform/foundation/file_manager.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using hosttest::HostRun;

namespace {

// The app's manifest with the plugins and a scripted user (its steps as JSON).
void withScriptedUser(std::filesystem::path const& app, std::string const& id, std::string const& plugins, std::string const& steps)
{
    auto& files = foundation::NSFileManager::defaultManager();
    ASSERT_TRUE(files.writeFileAtomically(app / "manifest.json",
        R"({"id": ")" + id + R"(", "launch": "index.js", "plugins": )" + plugins + R"(, "device": {"user": "user.json"}})"));
    ASSERT_TRUE(files.writeFileAtomically(app / "user.json", steps));
}

TEST_F(HostRun, ASecondShareSheetWhileOneIsShownIsAnswered)
{
    auto const app = writeApp(R"js(
        function send(name, then) {
            vexa.bridge.exec('Share', 'sendWithSystem', [vexa.bridge.callbackId(function (code) {
                console.log(name + ': ' + code);
                then();
            }, function (error) {
                console.log(name + ': ' + error.code);
                then();
            }), { content: name }]);
        }
        send('first', function () { vexa.host.exit(0); });
        setTimeout(function () { send('second', function () { }); }, 500);
    )js",
        "host.share.sheet", R"({"Share": "TGShareManager"})");
    withScriptedUser(app, "host.share.sheet", R"({"Share": "TGShareManager"})", R"json([
        {"until": {"printed": "second: -3"}, "timeout": 10, "tap": "Share"}
    ])json");
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "second: -3\nfirst: 0\n");
}

// The share panel is shown by name (here through the reflection bridge, nil for the texts not
// given); the user taps a row and shares through the system sheet it opens.
TEST_F(HostRun, ThePanelShownByNameTakesAUsersTap)
{
    auto const app = writeApp(R"js(
        function call(action, args) { return vexa.bridge.execSync('invocation', action, args); }
        var panel = call('invoke', ['QNDrovShareView', 'Instance', []]);
        var page = call('currentWebview', []);
        call('__exec', [panel.value, 'showSharePanel:Title:Content:Href:', [{ type: 'object', value: page.value }, { type: 'null' },
            { type: 'string', value: 'A page worth sharing' }, { type: 'string', value: 'https://example.com/page' }]]);
        console.log('panel shown');
        setTimeout(function () { vexa.host.exit(0); }, 8000);
    )js",
        "host.share.panel", R"({"invocation": "TGInvocation"})");
    auto const screenshot = scratch / "panel.png";
    withScriptedUser(app, "host.share.panel", R"({"invocation": "TGInvocation"})", R"json([
        {"until": "More sharing", "timeout": 5, "screenshot": ")json" + screenshot.string() + R"json("},
        {"tap": "More sharing"},
        {"until": {"screen": "UIActivityViewController"}, "timeout": 5, "say": "The system sheet shows."},
        {"tap": "Share"},
        {"until": {"gone": "Share"}, "timeout": 5, "say": "Shared."}
    ])json");
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "panel shown\nThe system sheet shows.\nShared.\n");
    EXPECT_TRUE(std::filesystem::exists(screenshot));
}

}
