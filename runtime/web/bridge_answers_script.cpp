/*
 * Holds, as one raw string, the JavaScript shared by the bridge scripts. It is pasted inside a
 * wrapping function (bridgePrelude does so), so its variables stay local to that function.
 */
#include "runtime/web/bridge_answers_script.h"

namespace runtime {

// Callback ids run 'cb1', 'cb2' and so on. noteCall first drops started calls that have no live
// callbacks left. For an ending call it then deletes the callbacks of each started call of the
// same plugin whose key matches. It records a starting call whose arguments hold live ids and a
// string or number key. Example: watchPosition with ['cb3', 'W1'] records key 'w1'; a later
// clearWatch with ['w1'] deletes cb3, and deliverAnswer ignores an answer for an unknown id. A
// result keeps its callback only while keepCallback is set; status 1 calls success, and anything
// else calls fail.
char const* const kBridgeAnswersScript = R"JS(
    var callbacks = {};
    var nextId = 1;

    function callbackId(success, fail) {
        var id = 'cb' + nextId++;
        callbacks[id] = { success: success, fail: fail };
        return id;
    }

    // Calls that end what an earlier call of the same plugin started, matched by the key both
    // carry (ignoring case, as the plugins match it): the callbacks of the started call are retired
    // the moment the page makes the ending call, since an answer of it may already be on its way.
    var endingCalls = { clearWatch: { starts: 'watchPosition', startKey: 1, key: 0 } };
    var started = [];

    function callKey(value) {
        return typeof value === 'string' || typeof value === 'number' ? String(value).toLowerCase() : undefined;
    }

    function liveCallbacksIn(args) {
        return args.filter(function (arg) { return typeof arg === 'string' && callbacks.hasOwnProperty(arg); });
    }

    // Told of each call the page makes, before it leaves the page.
    function noteCall(plugin, action, args) {
        if (!Array.isArray(args))
            return;
        started = started.filter(function (call) { return liveCallbacksIn(call.ids).length > 0; });
        var ending = endingCalls.hasOwnProperty(action) ? endingCalls[action] : undefined;
        if (ending) {
            var key = callKey(args[ending.key]);
            started = started.filter(function (call) {
                if (key === undefined || call.plugin !== plugin || call.action !== ending.starts || call.key !== key)
                    return true;
                call.ids.forEach(function (id) { delete callbacks[id]; });
                return false;
            });
        }
        for (var name in endingCalls) {
            var rule = endingCalls[name];
            if (!endingCalls.hasOwnProperty(name) || rule.starts !== action)
                continue;
            var ids = liveCallbacksIn(args);
            var startKey = callKey(args[rule.startKey]);
            if (ids.length > 0 && startKey !== undefined)
                started.push({ plugin: plugin, action: action, key: startKey, ids: ids });
        }
    }

    function text(value) {
        if (typeof value === 'string')
            return value;
        if (value !== null && typeof value === 'object') {
            try {
                return JSON.stringify(value);
            } catch (e) {
                return String(value);
            }
        }
        return String(value);
    }

    function consoleLine(args) {
        var parts = [];
        for (var i = 0; i < args.length; i++)
            parts.push(text(args[i]));
        return parts.join(' ');
    }

    // The whole of a growing text: what the entry kept, followed by what was added.
    function joinText(entry, added, restart) {
        entry.text = restart || entry.text === undefined ? added : entry.text + added;
        return entry.text;
    }

    // A growing text arrives as what was added under its key; `join(entry, added, restart)`
    // gives the whole of it for the message.
    function deliverAnswer(id, json, key, added, restart, join) {
        var entry = callbacks[id];
        if (!entry)
            return;
        var result = JSON.parse(json);
        if (key !== undefined)
            result.message[key] = join(entry, added, restart);
        if (!result.keepCallback)
            delete callbacks[id];
        var fn = result.status === 1 ? entry.success : entry.fail;
        if (typeof fn === 'function')
            fn(result.message);
    }
)JS";

}
