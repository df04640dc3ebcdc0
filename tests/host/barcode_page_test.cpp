// Barcode scan views driven by pages the host runs: a view left for the windows plugin at the
// app's end, a start with a sound far too long for a system sound, scanning views far larger
// than the screen, and the named operations of the barcode classes.

#include "platform/foundation/json.h"
#include "tests/host/host_fixture.h"
#include "tests/support/tone_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using hosttest::HostRun;

namespace {

constexpr char kBarcodePlugins[] = R"({"barcode": "TGBarcode"})";

// barcode(action, P) runs an action; a view is made with its hits logged.
constexpr char kBarcodeCalls[] = R"(
function barcode(action, P) { vexa.bridge.exec('barcode', action, P); }
function lookup(scriptId) { return vexa.bridge.execSync('barcode', 'getBarcodeById', [scriptId]); }
function makeView(id, rect, styles) {
    var hits = vexa.bridge.callbackId(function (hit) { console.log(id + ' saw ' + hit.message); });
    barcode('Barcode', [id, hits, 'js-' + id, rect, null, styles, false]);
}
)";

// The view holds the default sound when the app ends: it must end with the app, while the
// system sounds it gives back still exist.
TEST_F(HostRun, AViewLeftForTheWindowsPluginEndsCleanlyWithTheApp)
{
    auto const app = writeApp(std::string(kBarcodeCalls) + R"(
makeView('left', [0, 100, 320, 320], { top: 10 });
barcode('start', ['left', { vibrate: false }]);
console.log('started');
vexa.host.exit(0);
)",
        "host.barcode.exit", kBarcodePlugins);
    auto const result = run(app);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "started\n");
    EXPECT_EQ(result.err.find("ERROR"), std::string::npos) << result.err;
}

// The sound is refused (the view stays silent) and the page's calls keep being answered.
TEST_F(HostRun, AStartWithASoundTooLongForASystemSoundLeavesThePageResponsive)
{
    auto const app = writeApp(std::string(kBarcodeCalls) + R"(
makeView('v', [0, 100, 320, 320], {});
barcode('start', ['v', { sound: '_www/long.wav' }]);
// After the queued calls have run.
setTimeout(function () {
    var found = 0;
    for (var n = 0; n < 20; ++n)
        found += lookup('js-v') ? 1 : 0;
    console.log('found ' + found);
    vexa.host.exit(0);
}, 100);
)",
        "host.barcode.sound", kBarcodePlugins);
    ASSERT_TRUE(testsupport::writeWavTone(app / "www" / "long.wav", { .seconds = 40 }));
    auto const result = run(app);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "found 20\n");
}

// Eight scanning views styled far larger than the screen, whose windows see nothing of the
// camera's picture, so they never stop: their previews must leave the main thread free for the
// page's timer and synchronous calls, or the run ends by its time limit.
TEST_F(HostRun, ScanningViewsFarLargerThanTheScreenLeaveThePageResponsive)
{
    auto const app = writeApp(std::string(kBarcodeCalls) + R"(
for (var n = 0; n < 8; ++n) {
    makeView('v' + n, [0, 100, 320, 320], {});
    barcode('start', ['v' + n, { vibrate: false }]);
    barcode('setStyle', ['v' + n, { top: 0, left: 0, width: 1e13, height: 1e13 }]);
}
setTimeout(function () {
    var found = 0;
    for (var n = 0; n < 40; ++n)
        found += lookup('js-v' + n % 8) ? 1 : 0;
    console.log('found ' + found);
    vexa.host.exit(0);
}, 1000);
)",
        "host.barcode.huge", kBarcodePlugins);
    // A camera the app may use: without one no session runs.
    std::ofstream(app / "manifest.json") << R"({"id": "host.barcode.huge", "launch": "index.js", "plugins": )" << kBarcodePlugins
                                         << R"(, "device": {"permissions": {"camera": "authorized"}}})";
    auto const result = run(app, { "--timeout", "60" });
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "found 40\n");
}

// The named operations of the plugin, the page component and the module, reached from a page
// through the reflection bridge.
TEST_F(HostRun, APageReachesTheBarcodeClassesNamedOperationsThroughTheBridge)
{
    auto const app = writeApp("", "host.barcode.names", R"({"invocation": "TGInvocation"})");
    auto const picture = app / "www" / "abc.png";
    std::filesystem::copy_file(std::filesystem::path(VEXA_EXAMPLES_DIR) / "capture" / "www" / "barcodes" / "abc.png", picture);
    std::ofstream(app / "www" / "index.js") << "var PICTURE = " << foundation::writeJson(picture.string()) << ";\n" << R"JS(
var MARKER = 'QXMRB:Q:X:M:R:BB:R:M:X:Q:BRMXQ';
function call(action, args) { return vexa.bridge.execSync('invocation', action, args); }
function show(label, value) { console.log(label + ' ' + JSON.stringify(value)); }
function object(handle) { return { type: 'object', value: handle.value }; }
function field(dictionary, key) { return call('__exec', [dictionary.value, 'objectForKey:', [{ type: 'string', value: key }]]); }
var image = call('invoke', ['UIImage', 'imageWithContentsOfFile:', [{ type: 'string', value: PICTURE }]]);
var picture = call('__exec', [image.value, 'CGImage']);
show('plugin reads', call('invoke', ['TGBarcode', 'qnscQRReaderForImage:', [object(image)]]));
['WXBarcodeComponent', 'WXBarcodeModule'].forEach(function (owner) {
    show(owner + ' reads', call('invoke', [owner, 'wxscQRReaderForImage:', [object(image)]]));
    var hints = call('invoke', [owner, 'wxdecodeHintsWithFilters:', [{ type: 'jsonObject', value: [0, 99] }]]);
    show(owner + ' hints', hints.type);
    show(owner + ' no hints', call('invoke', [owner, 'wxdecodeHintsWithFilters:', [{ type: 'jsonObject', value: [99] }]]));
    var found = call('invoke', [owner, 'wxdecodeWithCGImage:withHints:error:autoDecodeCharset:',
        [object(picture), object(hints), { type: 'null' }, { type: 'boolean', value: false }]]);
    show(owner + ' decodes', call('__exec', [found.value, 'text']));
    show(owner + ' format', call('__exec', [found.value, 'wxscanBarcodeFormat']));
    show(owner + ' names', call('invoke', [owner, 'wxbarcodeFormatForCode:', [{ type: 'number', value: 1 }]]));
    show(owner + ' codes', call('invoke', [owner, 'wxcodeForBarcodeFormat:', [{ type: 'string', value: 'EAN-13' }]]));
    var detail = field(call('invoke', [owner, 'decodeResutWithText:format:file:',
        [{ type: 'string', value: 'abc' + MARKER + 'GB2312' }, { type: 'number', value: 0 }, { type: 'null' }]]), 'detail');
    show(owner + ' splits', [field(detail, 'message').value, field(detail, 'charSet').value, field(detail, 'type').value]);
});
show('module turns', call('invoke', ['WXBarcodeModule', 'createRotatedImage:degrees:', [object(picture), { type: 'number', value: 90 }]]).type);
var answer = call('invoke', ['TGBarcode', 'decodeResutWithText:format:file:',
    [{ type: 'string', value: 'abc' + MARKER + 'BIG5' }, { type: 'number', value: 0 }, { type: 'string', value: '_www/abc.png' }]]);
show('plugin splits', [field(answer, 'message').value, field(answer, 'charSet').value, field(answer, 'file').value]);
vexa.host.exit(0);
)JS";
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out,
        "plugin reads {\"type\":\"basic\",\"value\":\"abc\"}\n"
        "WXBarcodeComponent reads {\"type\":\"basic\",\"value\":\"abc\"}\n"
        "WXBarcodeComponent hints \"object\"\n"
        "WXBarcodeComponent no hints {}\n"
        "WXBarcodeComponent decodes {\"type\":\"basic\",\"value\":\"abc\"}\n"
        "WXBarcodeComponent format {\"type\":\"basic\",\"value\":0}\n"
        "WXBarcodeComponent names {\"type\":\"basic\",\"value\":\"EAN-13\"}\n"
        "WXBarcodeComponent codes {\"type\":\"basic\",\"value\":1}\n"
        "WXBarcodeComponent splits [\"abc\",\"GB2312\",\"success\"]\n"
        "WXBarcodeModule reads {\"type\":\"basic\",\"value\":\"abc\"}\n"
        "WXBarcodeModule hints \"object\"\n"
        "WXBarcodeModule no hints {}\n"
        "WXBarcodeModule decodes {\"type\":\"basic\",\"value\":\"abc\"}\n"
        "WXBarcodeModule format {\"type\":\"basic\",\"value\":0}\n"
        "WXBarcodeModule names {\"type\":\"basic\",\"value\":\"EAN-13\"}\n"
        "WXBarcodeModule codes {\"type\":\"basic\",\"value\":1}\n"
        "WXBarcodeModule splits [\"abc\",\"GB2312\",\"success\"]\n"
        "module turns \"object\"\n"
        "plugin splits [\"abc\",\"BIG5\",\"_www/abc.png\"]\n");
}

}
