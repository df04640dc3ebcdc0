#pragma once

// Script-implemented protocol methods (`implements:`). The methods are added to the class of the
// target object, so every instance of that class answers them; a call reports to the bridge and
// callback id bound to the receiving object (a JSImplements carries its own; any other object
// gets a binding from `implements:`). A receiver without a binding does nothing, so a shared
// class (a view class, say) keeps working for all its other instances. The added methods return
// zero to their native callers.
//
// A call sends the callback id a keep-callback success {"method": selector name, "arguments":
// [...]}, the arguments converted by code: @ # object records ({} for nil), * the text, B a
// boolean, c C s S i I l L q Q integers, f d numbers; structures, unions, arrays and pointers give
// no element.
//
// Threading: safe from any thread; calls report on the calling thread.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <string>
#include <string_view>

class TGInvocation;

namespace objc {
class Class;
}

namespace bridge::invocation {

// Adds the protocol (when the class does not conform yet) and, for each method name (strings
// only) the class does not answer, a method typed as the protocol's optional, else required,
// instance method of that name, else "v@:@". An unknown protocol adds no conformance.
void installProtocolMethods(objc::Class* cls, std::string_view protocolName, foundation::Value::Array const& methodNames);

// Calls of installed methods on `receiver` report to the bridge and callback id (replacing an
// earlier binding). A JSImplements needs none.
void bindProtocolReceiver(NSObject* receiver, TGInvocation* bridge, std::string callbackId);

}
