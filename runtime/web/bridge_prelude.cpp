#include "runtime/web/bridge_prelude.h"

namespace runtime {

char const* const kBridgePrelude = R"JS((function (global, native) {
    var callbacks = {};
    var nextId = 1;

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

    function writer(level) {
        return function () {
            var parts = [];
            for (var i = 0; i < arguments.length; i++)
                parts.push(text(arguments[i]));
            native.log(level, parts.join(' '));
        };
    }

    var vexa = global.vexa = {};
    vexa.bridge = {
        callbackId: function (success, fail) {
            var id = 'cb' + nextId++;
            callbacks[id] = { success: success, fail: fail };
            return id;
        },
        exec: function (plugin, action, args) {
            native.exec(String(plugin), String(action), Array.isArray(args) ? JSON.stringify(args) : null);
        },
        execSync: function (plugin, action, args) {
            var answer = native.execSync(String(plugin), String(action), Array.isArray(args) ? JSON.stringify(args) : null);
            return answer === undefined ? undefined : JSON.parse(answer);
        }
    };
    vexa.host = {
        exit: function (code) { native.exit(code === undefined ? 0 : Number(code)); }
    };
    global.console = { log: writer('log'), info: writer('log'), warn: writer('warn'), error: writer('error') };
    global.setTimeout = function (fn, ms) { return native.setTimeout(fn, Number(ms) || 0); };
    global.clearTimeout = function (id) { native.clearTimeout(Number(id) || 0); };

    return {
        // A growing text: the entry keeps it, the message gets it whole under its key.
        deliver: function (id, json, key, added, restart) {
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
        },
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

}
