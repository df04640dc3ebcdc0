/*
 * Builds the bridge's page-side script once. The shared answers code is wrapped in a function of
 * (global, native), followed by the page globals and by the object of helpers that the function
 * returns.
 */
#include "runtime/web/bridge_prelude.h"

#include "runtime/web/bridge_answers_script.h"

namespace runtime {

// Returns a reference to a function-local static, so the text is assembled once and lives for the
// rest of the program.
std::string const& bridgePrelude()
{
    // exec notes the call before handing it to native, and sends non-array arguments as null. An
    // interval keeps its current timer in intervals under the id of its first timer. Say the first
    // timer is 5, so intervals[5] = 5; when it fires, tick arms timer 9 before calling fn and
    // stores intervals[5] = 9, so clearInterval(5), even from inside fn, cancels 9. callPath walks
    // a dotted path from global and answers false when a step is not an object or function, or
    // when the last step is not callable. install replaces any step that is not an object with a
    // new empty one.
    static std::string const script = std::string(R"JS((function (global, native) {)JS") + kBridgeAnswersScript + R"JS(
    function writer(level) {
        return function () { native.log(level, consoleLine(arguments)); };
    }

    var vexa = global.vexa = {};
    vexa.bridge = {
        callbackId: callbackId,
        exec: function (plugin, action, args) {
            noteCall(String(plugin), String(action), args);
            native.exec(String(plugin), String(action), Array.isArray(args) ? JSON.stringify(args) : null);
        },
        // Native itself: it names plugin and action with String() and reads the arguments and
        // the answer as values.
        execSync: native.execSync
    };
    vexa.host = {
        exit: function (code) { native.exit(code === undefined ? 0 : Number(code)); }
    };
    global.console = { log: writer('log'), info: writer('log'), warn: writer('warn'), error: writer('error') };
    global.setTimeout = function (fn, ms) { return native.setTimeout(fn, Number(ms) || 0); };
    // An interval is a timer set again each time it fires, known by the id of its first; either
    // clear ends timers and intervals alike, as in a browser.
    var intervals = {};
    global.setInterval = function (fn, ms) {
        if (typeof fn !== 'function')
            return 0;
        var delay = Number(ms) || 0;
        var id;
        function tick() {
            intervals[id] = native.setTimeout(tick, delay);
            fn();
        }
        id = native.setTimeout(tick, delay);
        intervals[id] = id;
        return id;
    };
    function clear(id) {
        id = Number(id) || 0;
        if (intervals.hasOwnProperty(id)) {
            native.clearTimeout(intervals[id]);
            delete intervals[id];
            return;
        }
        native.clearTimeout(id);
    }
    global.clearTimeout = clear;
    global.clearInterval = clear;

    return {
        deliver: function (id, json, key, added, restart) { deliverAnswer(id, json, key, added, restart, native.joinText); },
        encode: function (value) {
            if (value === undefined || typeof value === 'function')
                return undefined;
            return JSON.stringify(value);
        },
        describeError: function (e) {
            if (e !== null && typeof e === 'object' && e.message !== undefined)
                return String(e.message);
            return String(e);
        },
        callPath: function (path, argsJSON) {
            var names = path.split('.');
            var owner = global;
            for (var i = 0; i < names.length - 1; i++) {
                owner = owner[names[i]];
                if (owner === null || (typeof owner !== 'object' && typeof owner !== 'function'))
                    return false;
            }
            var fn = owner[names[names.length - 1]];
            if (typeof fn !== 'function')
                return false;
            fn.apply(owner, JSON.parse(argsJSON));
            return true;
        },
        install: function (path, fn) {
            var names = path.split('.');
            var owner = global;
            for (var i = 0; i < names.length - 1; i++) {
                if (owner[names[i]] === null || typeof owner[names[i]] !== 'object')
                    owner[names[i]] = {};
                owner = owner[names[i]];
            }
            owner[names[names.length - 1]] = function () {
                var answer = fn(JSON.stringify(Array.prototype.slice.call(arguments)));
                return answer === undefined ? undefined : JSON.parse(answer);
            };
        }
    };
}))JS";
    return script;
}

}
