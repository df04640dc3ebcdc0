// Barcode scan views driven by pages the host runs: a view left for the windows plugin at the
// app's end, and a start with a sound far too long for a system sound.

#include "tests/host/host_fixture.h"
#include "tests/support/tone_files.h"

#include <gtest/gtest.h>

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

}
