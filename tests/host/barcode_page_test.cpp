// Barcode scan views driven by pages the host runs: a view left for the windows plugin at the
// app's end.

#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <string>

using hosttest::HostRun;

namespace {

constexpr char kBarcodePlugins[] = R"({"barcode": "TGBarcode"})";

// barcode(action, P) runs an action; a view is made with its hits logged.
constexpr char kBarcodeCalls[] = R"(
function barcode(action, P) { vexa.bridge.exec('barcode', action, P); }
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

}
