#pragma once

// A page that clears a watch while an answer of it may be on its way, for both engines. Its
// callbacks are made at load: `ids` holds them, each adds its name to `heard`. `page.start()`
// starts a watch on "rec", another under a second id there and one under the first id on
// "rec2", then clears the first by its id written in other case. Answers delivered to all three
// right after the start (before the plugins could answer the calls) reach only the two that
// were not cleared.

namespace webtest {

inline constexpr char kClearedWatchPageScript[] = R"JS(
var heard = [];
function hear(name) { return vexa.bridge.callbackId(function () { heard.push(name); }); }
var ids = [hear('cleared'), hear('kept'), hear('elsewhere')];
var page = {
    start: function () {
        function watch(plugin, id, watchId) { vexa.bridge.exec(plugin, 'watchPosition', [id, watchId, false, null, null, false]); }
        watch('rec', ids[0], 'walk');
        watch('rec', ids[1], 'run');
        watch('rec2', ids[2], 'walk');
        vexa.bridge.exec('rec', 'clearWatch', ['WALK']);
    }
};
)JS";

inline constexpr char kKeptAnswer[] = R"({"status":1,"message":{"latitude":31.23},"keepCallback":true})";

}
