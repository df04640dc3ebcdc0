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

    // A growing text: the entry keeps it, the message gets it whole under its key.
    function deliverAnswer(id, json, key, added, restart) {
        var entry = callbacks[id];
        if (!entry)
            return;
        var result = JSON.parse(json);
        if (key !== undefined) {
            entry.text = restart || entry.text === undefined ? added : entry.text + added;
            result.message[key] = entry.text;
        }
        if (!result.keepCallback)
            delete callbacks[id];
        var fn = result.status === 1 ? entry.success : entry.fail;
        if (typeof fn === 'function')
            fn(result.message);
    }
)JS";

}
