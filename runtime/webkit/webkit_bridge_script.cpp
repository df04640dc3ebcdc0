/*
 * Builds the text of the script each frame gets: the shared answers script, then a function that
 * sets up window.vexa, wraps console and the timer functions, and defines window.__vexa, which
 * defineProperty leaves non-writable and non-enumerable. Every engine call into the page posts its
 * fence in a finally block, so the fence follows whatever the page posted while it ran, even when
 * it threw. callPath posts its fence and returns false when the path does not lead to a function;
 * at(path, false) stops at a name that is neither object nor function, while install creates the
 * missing objects along the path.
 */
#include "runtime/webkit/webkit_bridge_script.h"

#include "runtime/web/bridge_answers_script.h"

namespace runtime::webkit {

// The function-local static is built on the first call, and C++ makes that first build happen once
// even when called from several threads; a frame that runs the script twice does nothing the
// second time, as window.__vexa then exists.
std::string const& bridgeScript()
{
    // An exec first goes through prompt, so an unknown action throws; only once that returns is
    // the pair marked known and later calls only posted. Timers: two setTimeout calls post
    // ["timers", 1] then nothing (count 2); the first firing leaves 1 and posts nothing, the
    // second leaves 0 and posts ["timers", 0]. An interval counts until cleared. ask throws when
    // prompt answers null or the reply has an error.
    static std::string const script = std::string(R"JS((function () {)JS") + kBridgeAnswersScript + R"JS(
    if (window.__vexa)
        return;
    var channel = window.webkit.messageHandlers.vexa;
    // Only the top frame speaks for the page's state.
    var top = window === window.top;
    var prompt = window.prompt.bind(window);
    var known = {};
    var marker = '\u0001vexa';

    function post(message) { channel.postMessage(JSON.stringify(message)); }
    function ask(request) {
        var answer = prompt(marker, JSON.stringify(request));
        if (answer === null)
            throw new Error('the native side did not answer');
        var reply = JSON.parse(answer);
        if (reply.error !== undefined)
            throw new Error(reply.error);
        return reply;
    }
    function argsText(args) { return Array.isArray(args) ? JSON.stringify(args) : null; }
    function writer(level) {
        return function () { post(['console', level, consoleLine(arguments)]); };
    }

    var vexa = window.vexa = {};
    vexa.bridge = {
        callbackId: callbackId,
        exec: function (plugin, action, args) {
            plugin = String(plugin);
            action = String(action);
            noteCall(plugin, action, args);
            var key = plugin + '\u0000' + action;
            if (known[key]) {
                post(['exec', plugin, action, argsText(args)]);
                return;
            }
            ask(['exec', plugin, action, argsText(args)]);
            known[key] = true;
        },
        execSync: function (plugin, action, args) {
            var reply = ask(['execSync', String(plugin), String(action), argsText(args)]);
            return 'value' in reply ? reply.value : undefined;
        }
    };
    vexa.host = {
        exit: function (code) { post(['exit', code === undefined ? 0 : Number(code)]); }
    };
    console.log = writer('log');
    console.info = writer('log');
    console.warn = writer('warn');
    console.error = writer('error');
    window.addEventListener('error', function (event) {
        post(['console', 'error', 'Uncaught ' + (event.message || String(event.error))]);
    });

    // Pending timers keep the app busy, as the script engine's do on the main loop.
    var pending = {};
    var count = 0;
    var realSetTimeout = window.setTimeout.bind(window);
    var realClearTimeout = window.clearTimeout.bind(window);
    var realSetInterval = window.setInterval.bind(window);
    var realClearInterval = window.clearInterval.bind(window);
    function adjust(by) {
        var before = count;
        count += by;
        if (top && (before === 0) !== (count === 0))
            post(['timers', count]);
    }
    window.setTimeout = function (fn, ms) {
        var rest = Array.prototype.slice.call(arguments, 2);
        var id = realSetTimeout(function () {
            if (pending[id]) {
                delete pending[id];
                count -= 1;
            }
            try {
                if (typeof fn === 'function')
                    fn.apply(window, rest);
            } finally {
                if (top && count === 0)
                    post(['timers', 0]);
            }
        }, ms);
        pending[id] = true;
        adjust(1);
        return id;
    };
    window.clearTimeout = function (id) {
        if (pending[id]) {
            delete pending[id];
            adjust(-1);
        }
        realClearTimeout(id);
    };
    var intervals = {};
    window.setInterval = function (fn, ms) {
        var id = realSetInterval.apply(window, arguments);
        intervals[id] = true;
        adjust(1);
        return id;
    };
    window.clearInterval = function (id) {
        if (intervals[id]) {
            delete intervals[id];
            adjust(-1);
        }
        realClearInterval(id);
    };

    function at(path, make) {
        var names = path.split('.');
        var owner = window;
        for (var i = 0; i < names.length - 1; i++) {
            if (owner[names[i]] === null || (typeof owner[names[i]] !== 'object' && typeof owner[names[i]] !== 'function')) {
                if (!make)
                    return null;
                owner[names[i]] = {};
            }
            owner = owner[names[i]];
        }
        return { owner: owner, name: names[names.length - 1] };
    }

    Object.defineProperty(window, '__vexa', { value: {
        // Each ends by posting its fence, after whatever the page posted while it ran.
        // A growing text: the entry keeps it, the message gets it whole under its key.
        deliver: function (id, json, fence, key, added, restart) {
            try {
                deliverAnswer(id, json, key, added, restart, joinText);
            } finally {
                post(['fence', fence]);
            }
        },
        // The same from the extension in the page's process, with the added text as its UTF-8
        // bytes (a byte order mark at its start is text like any other).
        deliverBytes: function (id, json, fence, key, bytes, restart) {
            try {
                var added = bytes === undefined ? undefined : new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
                deliverAnswer(id, json, key, added, restart, joinText);
            } finally {
                post(['fence', fence]);
            }
        },
        callPath: function (path, argsJSON, fence) {
            try {
                var place = at(path, false);
                var fn = place ? place.owner[place.name] : undefined;
                if (typeof fn !== 'function')
                    return false;
                fn.apply(place.owner, JSON.parse(argsJSON));
                return true;
            } finally {
                post(['fence', fence]);
            }
        },
        fence: function (fence) { post(['fence', fence]); },
        install: function (path) {
            var place = at(path, true);
            place.owner[place.name] = function () {
                var reply = ask(['native', path, JSON.stringify(Array.prototype.slice.call(arguments))]);
                return 'value' in reply ? reply.value : undefined;
            };
        }
    } });

    if (top) {
        post(['started']);
        window.addEventListener('load', function () { realSetTimeout(function () { post(['settled']); }, 0); });
    }
})();)JS";
    // A reference to the static, so callers may keep it for the rest of the program.
    return script;
}

}
