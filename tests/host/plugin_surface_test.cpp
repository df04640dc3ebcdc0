// What a page can reach of each plugin: its actions, and nothing else of the class. Hooks,
// delegate callbacks and second-level dispatch targets called by name answer the unknown-action
// error and change nothing, while the plugin's real actions answer as before.

#include "tests/host/host_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using hosttest::HostRun;

namespace {

constexpr char kSurfacePlugins[] = R"({"storage": "TGNStorage", "file": "TGFile", "xhr": "TGXHR", "log": "TGLog",
    "navigator": "TGNavigator", "accelerometer": "TGAccelerometer", "proximity": "TGProximity", "cache": "TGCache",
    "zip": "TGZip", "invocation": "TGInvocation", "UI": "TGUI", "nativeUI": "TGNativeUI"})";

// One refused name: the bridge name the page uses for the plugin, and the action name passed to
// both exec and execSync.
struct Refused {
    char const* plugin;
    char const* name;
};

// Names as a page would write them: the selector without its last colon.
std::vector<Refused> const kRefused {
    { "storage", "onAppStarted" }, { "storage", "onAppFrameWillClose" }, { "storage", "errorMsgWithCode" },
    { "storage", "setName" }, { "storage", "initWithWebView:withAppContxt" }, { "storage", "JSNStorage_setItem" },
    { "file", "documentPickerWasCancelled" }, { "file", "documentPicker:didPickDocumentsAtURLs" },
    { "file", "imageloadError:userInfo" }, { "file", "getErrorMeassge" }, { "xhr", "connectionEnd" },
    { "log", "onMessage" }, { "navigator", "onAppFrameDidShow" }, { "accelerometer", "accelerometer:didAccelerate" },
    { "proximity", "onAppStarted" }, { "cache", "onAppFrameDidHidden" }, { "zip", "setJSFrameContext" },
    { "invocation", "onAppFrameWillClose" }, { "UI", "JSWindow_show" }, { "UI", "JSWindow_close" },
    { "UI", "animationDidEnd:finished:context" }, { "UI", "drag_view:doAction" },
    { "nativeUI", "hudWasHidden" }, { "nativeUI", "promptCallbck:withButtonIndex:withText" },
    { "nativeUI", "actionSheet:clickedButtonAtIndex" }, { "nativeUI", "didSelectDate:picker" },
    { "nativeUI", "tarckObj:withType:withCbid" }, { "nativeUI", "__WaitingView_close" }, { "nativeUI", "onNeedLayout" },
};

// tryCall prints "ran" if the bridge call returns and the thrown message if it throws, so each
// refused name yields one line per call kind. The page exits 50 ms after the real actions, which
// gives a wrongly answered choice time to print.
std::string refusalPage()
{
    std::ostringstream page;
    // chooseFile is left pending first so that the refused documentPickerWasCancelled and
    // documentPicker:didPickDocumentsAtURLs calls have a request they could wrongly answer.
    page << "function tryCall(kind, plugin, name) {\n"
            "  try { vexa.bridge[kind](plugin, name, ['cb']); console.log(kind + ' ' + plugin + '.' + name + ' ran'); }\n"
            "  catch (e) { console.log(kind + ' ' + e.message); }\n"
            "}\n"
            // A pending choice the refused cancel below must not answer.
            "vexa.bridge.exec('file', 'chooseFile', [vexa.bridge.callbackId(function () { console.log('choice answered'); },\n"
            "    function (e) { console.log('choice failed ' + e.code); }), {}]);\n";
    // The page gets two lines per entry, exec before execSync, in kRefused's order. The test
    // rebuilds its expectations in this same order.
    for (auto const& refused : kRefused) {
        page << "tryCall('exec', '" << refused.plugin << "', '" << refused.name << "');\n";
        page << "tryCall('execSync', '" << refused.plugin << "', '" << refused.name << "');\n";
    }
    // The real actions still answer.
    page << "vexa.bridge.execSync('storage', 'setItem', ['k', 'v']);\n"
            "console.log('storage ' + vexa.bridge.execSync('storage', 'getItem', ['k']));\n"
            "console.log('window ' + JSON.stringify(vexa.bridge.execSync('UI', 'syncExecMethod', ['UI', 'nothing', []])));\n"
            "console.log('navigator ' + vexa.bridge.execSync('navigator', 'isBackground', []));\n"
            "setTimeout(function () { vexa.host.exit(0); }, 50);\n";
    return page.str();
}

TEST_F(HostRun, HooksDelegateMethodsAndDispatchTargetsAreNotActions)
{
    auto const result = run(writeApp(refusalPage(), "host.surface", kSurfacePlugins));
    ASSERT_EQ(result.status, 0) << result.err;

    // The expected lines mirror the page's output. Both call kinds throw "unknown action" with the
    // plugin.name label, so neither exec nor execSync reaches a refused name.
    std::vector<std::string> expected;
    for (auto const& refused : kRefused) {
        std::string const label = std::string(refused.plugin) + "." + refused.name;
        expected.push_back("exec unknown action '" + label + "'");
        expected.push_back("execSync unknown action '" + label + "'");
    }
    // getItem reads back what setItem stored. syncExecMethod naming a method "nothing" gives
    // undefined, and isBackground reports false during the run.
    expected.push_back("storage string:v");
    expected.push_back("window undefined");
    expected.push_back("navigator false");

    // getline drops each newline, so line texts are compared. An extra "ran" line, a missing
    // refusal or a reordering fails the exact vector match.
    std::vector<std::string> lines;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, expected);
    // The page prints "choice answered" or "choice failed" from chooseFile's callbacks, so no
    // "choice" in the output means neither callback fired.
    EXPECT_THAT(result.out, ::testing::Not(::testing::HasSubstr("choice"))) << "the pending choice stays pending";
}

}
