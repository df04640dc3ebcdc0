// Geolocation watches as a page reaches them through the real host.

#include "platform/foundation/file_manager.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

using hosttest::HostRun;

namespace {

// A cleared watch hears nothing of a position on its way: one cleared while its start waits for
// the user's permission answer never starts, and clearing an id clears both watches a page
// started under it, while another watch goes on hearing the device move.
TEST_F(HostRun, AClearedWatchHearsNothingOfAPositionOnItsWay)
{
    // Three watches: 'waiting' is cleared in the same turn it is started, while the permission
    // answer is still to come; 'other' starts at once, and its first position starts twinA and
    // twinB, both under the id 'twin'. Once each twin has heard a position, the page clears them,
    // notes in atClear how many positions the twins had heard, and reports 3.5 seconds later.
    auto const app = writeApp(R"js(
        var heard = { waiting: 0, twinA: 0, twinB: 0, other: 0 };
        var atClear = -1;
        function watch(name, id) {
            vexa.bridge.exec('geolocation', 'watchPosition', [vexa.bridge.callbackId(function () {
                heard[name] += 1;
                if (name === 'other' && heard.other === 1) {
                    watch('twinA', 'twin');
                    watch('twinB', 'twin');
                }
                if (atClear < 0 && heard.twinA > 0 && heard.twinB > 0) {
                    vexa.bridge.exec('geolocation', 'clearWatch', ['TWIN']);
                    atClear = heard.twinA + heard.twinB;
                    setTimeout(report, 3500);
                }
            }, function (error) { console.log(name + ' failed: ' + error.code); }), id, false, null, null, false]);
        }
        function report() {
            console.log('waiting heard ' + heard.waiting);
            console.log('twins after their clear: ' + (heard.twinA + heard.twinB - atClear));
            console.log('the other went on: ' + (heard.other > 2));
            vexa.host.exit(0);
        }
        watch('waiting', 'waiting');
        vexa.bridge.exec('geolocation', 'clearWatch', ['waiting']);
        watch('other', 'other');
    )js",
        "host.geolocation.clear", R"({"geolocation": "TGGeolocation"})");
    auto& files = foundation::NSFileManager::defaultManager();
    // The manifest writeApp wrote is replaced to add the device section: a location permission the
    // simulated user answers with whenInUse, and the track the device moves along.
    ASSERT_TRUE(files.writeFileAtomically(app / "manifest.json", R"json({
        "id": "host.geolocation.clear", "launch": "index.js", "plugins": {"geolocation": "TGGeolocation"},
        "device": {
            "permissions": {"location": {"ask": "whenInUse", "after": 1}},
            "location": {"track": "track.json"}
        }
    })json"));
    // Eight points, one at 0 and then one at each step from 2 to 8, each further north; 'other'
    // must hear more than two of them before the report.
    ASSERT_TRUE(files.writeFileAtomically(app / "track.json", R"json([
        {"t": 0, "lat": 31.230, "lon": 121.47, "alt": 5, "hacc": 10, "vacc": 5},
        {"t": 2, "lat": 31.231, "lon": 121.47, "alt": 5, "hacc": 10, "vacc": 5},
        {"t": 3, "lat": 31.232, "lon": 121.47, "alt": 5, "hacc": 10, "vacc": 5},
        {"t": 4, "lat": 31.233, "lon": 121.47, "alt": 5, "hacc": 10, "vacc": 5},
        {"t": 5, "lat": 31.234, "lon": 121.47, "alt": 5, "hacc": 10, "vacc": 5},
        {"t": 6, "lat": 31.235, "lon": 121.47, "alt": 5, "hacc": 10, "vacc": 5},
        {"t": 7, "lat": 31.236, "lon": 121.47, "alt": 5, "hacc": 10, "vacc": 5},
        {"t": 8, "lat": 31.237, "lon": 121.47, "alt": 5, "hacc": 10, "vacc": 5}
    ])json"));
    auto const result = run(app);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    // Zero for the waiting watch and zero for the twins after their clear, while the other watch
    // kept hearing positions.
    EXPECT_EQ(result.out, "waiting heard 0\ntwins after their clear: 0\nthe other went on: true\n") << result.err;
}

}
