/*
 * Holds the page framework's script as one raw string literal for the runtime to run in each page.
 * The script installs vexa.page and keeps tables of elements by ref, pending callbacks by id and
 * global listeners by name. It sends element changes, export calls, and the first or last listener
 * of an element event to the native function, each as a named call with positional arguments.
 * Answers come back through page._receive, which hands element events, global events and callback
 * answers to the registered functions.
 */
#include "runtime/page/page_script.h"

namespace runtime {

// The script returns at once when vexa is absent or vexa.page.createElement already exists, so a
// second run keeps the existing tables. place describes the whole tree and asks for 'create'
// before adopting it, so a refused call throws with the element tables unchanged. Made-up refs run
// '_1', '_2', and function arguments are stored under ids 'pcb1', 'pcb2'. Listener lists are
// copied before dispatch, and a listener that throws is only reported, so the others still run. An
// answer with keepAlive false drops its callback before calling it, and event parameters named
// type or target are skipped.
char const* const kPageScript = R"JS((function (global) {
    var vexa = global.vexa;
    if (!vexa || (vexa.page && vexa.page.createElement))
        return;
    var page = vexa.page = vexa.page || {};
    var elements = {};
    var callbacks = {};
    var globalListeners = {};
    var nextRef = 1;
    var nextCallback = 1;

    function isObject(value) { return value !== null && typeof value === 'object' && !Array.isArray(value); }
    function ask() { return page._native.apply(page, arguments); }
    function report(e) { console.error('Uncaught ' + (e !== null && typeof e === 'object' && e.message !== undefined ? e.message : String(e))); }

    // Script arguments, with each function replaced by the id it is answered under.
    function argumentsOf(list, from) {
        var args = [];
        for (var i = from; i < list.length; i++) {
            var value = list[i];
            if (typeof value === 'function') {
                var id = 'pcb' + nextCallback++;
                callbacks[id] = value;
                value = id;
            }
            args.push(value === undefined ? null : value);
        }
        return args;
    }

    function Element(ref, type) {
        this.ref = ref;
        this.type = type;
        this.parent = null;
        this.children = [];
        this.listeners = {};
    }

    // The native description of an element tree and the elements that will stand for it.
    function describe(description) {
        if (!isObject(description) || typeof description.type !== 'string')
            throw new TypeError('an element is described by an object with a type');
        var ref = description.ref === undefined ? '_' + nextRef++ : String(description.ref);
        var element = new Element(ref, description.type);
        var events = [];
        if (isObject(description.events)) {
            for (var type in description.events) {
                if (typeof description.events[type] === 'function') {
                    events.push(type);
                    element.listeners[type] = [description.events[type]];
                }
            }
        }
        var children = Array.isArray(description.children) ? description.children.map(describe) : [];
        return {
            element: element,
            children: children,
            native: {
                ref: ref, type: description.type,
                styles: isObject(description.styles) ? description.styles : {},
                attributes: isObject(description.attributes) ? description.attributes : {},
                events: events,
                children: children.map(function (child) { return child.native; })
            }
        };
    }

    function adopt(described, parent) {
        var element = described.element;
        element.parent = parent;
        elements[element.ref] = element;
        element.children = described.children.map(function (child) { return adopt(child, element); });
        return element;
    }

    function place(description, parent, index) {
        var described = describe(description);
        ask('create', described.native, parent ? parent.ref : null, index === undefined ? null : Number(index));
        var element = adopt(described, parent);
        if (parent) {
            var at = index === undefined || index < 0 || index > parent.children.length ? parent.children.length : Number(index);
            parent.children.splice(at, 0, element);
        }
        return element;
    }

    function forget(element) {
        element.children.forEach(forget);
        delete elements[element.ref];
    }

    Element.prototype.appendChild = function (description) { return place(description, this); };
    Element.prototype.insertChild = function (description, index) { return place(description, this, index); };
    Element.prototype.setAttributes = function (changes) { ask('attributes', this.ref, isObject(changes) ? changes : {}); };
    Element.prototype.setStyles = function (changes) { ask('styles', this.ref, isObject(changes) ? changes : {}); };
    Element.prototype.addEventListener = function (type, listener) {
        if (typeof listener !== 'function')
            return;
        type = String(type);
        var list = this.listeners[type];
        if (!list) {
            ask('listen', this.ref, type);
            list = this.listeners[type] = [];
        }
        if (list.indexOf(listener) < 0)
            list.push(listener);
    };
    Element.prototype.removeEventListener = function (type, listener) {
        type = String(type);
        var list = this.listeners[type];
        if (!list || list.indexOf(listener) < 0)
            return;
        list.splice(list.indexOf(listener), 1);
        if (list.length === 0) {
            delete this.listeners[type];
            ask('unlisten', this.ref, type);
        }
    };
    Element.prototype.call = function (method) { return ask('call', this.ref, String(method), argumentsOf(arguments, 1)); };
    Element.prototype.remove = function () {
        ask('remove', this.ref);
        forget(this);
        if (this.parent) {
            var siblings = this.parent.children;
            siblings.splice(siblings.indexOf(this), 1);
            this.parent = null;
        }
    };

    page.createElement = function (description) { return place(description, null); };
    page.getElement = function (ref) { return elements[String(ref)] || null; };
    page.callModule = function (name, method) { return ask('module', String(name), String(method), argumentsOf(arguments, 2)); };
    page.addEventListener = function (name, listener) {
        if (typeof listener !== 'function')
            return;
        var list = globalListeners[name] = globalListeners[name] || [];
        if (list.indexOf(listener) < 0)
            list.push(listener);
    };
    page.removeEventListener = function (name, listener) {
        var list = globalListeners[name];
        if (list && list.indexOf(listener) >= 0)
            list.splice(list.indexOf(listener), 1);
    };

    function each(list, run) {
        (list || []).slice().forEach(function (listener) {
            try {
                run(listener);
            } catch (e) {
                report(e);
            }
        });
    }

    page._receive = function (kind, first, second, third) {
        if (kind === 'event') {
            var element = elements[first];
            if (!element)
                return;
            var event = { type: second, target: element };
            if (isObject(third)) {
                for (var key in third) {
                    if (key !== 'type' && key !== 'target')
                        event[key] = third[key];
                }
            }
            each(element.listeners[second], function (listener) { listener.call(element, event); });
        } else if (kind === 'global') {
            each(globalListeners[first], function (listener) { listener(second); });
        } else if (kind === 'answer') {
            var callback = callbacks[first];
            if (!third)
                delete callbacks[first];
            each(callback ? [callback] : [], function (fn) { fn(second); });
        }
    };
})(this);)JS";

}
