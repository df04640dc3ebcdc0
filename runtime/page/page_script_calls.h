#pragma once

// What a page's script asks of its page instance, through the one native function the page
// framework gives the page (page_script.h). The first argument names the call:
//   "create", element, parentRef, index   places an element tree (parentRef null: at the top;
//                                         index null: last); element is
//                                         {"ref", "type", "styles", "attributes",
//                                          "events": [names], "children": [elements]}
//   "attributes", ref, changes            updateAttributes
//   "styles", ref, changes                updateStyles
//   "listen", ref, type / "unlisten", ref, type
//   "call", ref, method, [arguments]      a component's export; answers what it answers
//   "module", name, method, [arguments]   a module's export; answers what it answers
//   "remove", ref
// A call of another name or a malformed one answers a kPageBadArgument error, and every failure
// of the instance its own error (page_framework_error.h); the page sees them thrown.
//
// Main thread only, like the instance.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

class QNKavoInstance;

namespace runtime {

foundation::ErrorOr<foundation::Value> answerPageCall(QNKavoInstance&, foundation::Value::Array const& arguments);

}
