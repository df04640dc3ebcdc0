#pragma once

// The script side of the page framework: a script run in every page after the bridge and
// before the page's own scripts. It gives the page `vexa.page`:
//
//   vexa.page.createElement(description)   places an element at the page's top; answers it.
//       description: { type, ref, styles, attributes, events: { type: listener },
//                      children: [descriptions] }; only `type` is needed (a ref is made
//                      up when there is none)
//   element.ref / .type / .parent (null at the top) / .children
//   element.appendChild(description), element.insertChild(description, index)   answer the child
//   element.setAttributes(changes), element.setStyles(changes)
//   element.addEventListener(type, listener), element.removeEventListener(type, listener)
//       a listener gets { type, target, ...the event's parameters }
//   element.call(method, ...args)           an export of the component: answers a synchronous
//                                           export's value; a function among the arguments is a
//                                           callback, called with each answer
//   element.remove()                        with its children
//   vexa.page.getElement(ref)
//   vexa.page.callModule(name, method, ...args)   as element.call, for a module
//   vexa.page.addEventListener(name, listener), removeEventListener   the page's global events
//       (the listener gets the event's parameters)
// A call the native side refuses throws an Error with its message.
//
// It reaches the native side through one native function at kPageNativePath
// (page_script_calls.h) and hears it at kPageReceivePath (script_page_channel.h).

namespace runtime {

extern char const* const kPageScript;
inline constexpr char kPageNativePath[] = "vexa.page._native";
inline constexpr char kPageReceivePath[] = "vexa.page._receive";

}
