#include "runtime/web/bridge_answers_script.h"

namespace runtime {

char const* const kBridgeAnswersScript = R"JS(
    var callbacks = {};
    var nextId = 1;

    function callbackId(success, fail) {
        var id = 'cb' + nextId++;
        callbacks[id] = { success: success, fail: fail };
        return id;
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
