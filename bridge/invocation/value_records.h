#pragma once

// The records in which native values reach scripts:
//   object  {"type": "object", "className": name, "value": key}   (the object kept under key)
//   basic   {"type": "basic", "value": string, number or boolean}
//   struct  {"type": "struct", "value": key}                        (a TGStruct kept under key)
//   nothing {}
// Pure functions apart from the keeping, which the caller supplies; safe from any thread.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <functional>
#include <optional>
#include <string>

namespace objc {
class Invocation;
}

namespace bridge::invocation {

// Keeps an object for scripts under a new key and answers the key.
using KeepObject = std::function<std::string(Ref<NSObject>)>;

foundation::Value basicRecord(foundation::Value value);
foundation::Value objectRecord(std::string className, std::string key);
// Nil gives nothing; the class name goes through the class-cluster map.
foundation::Value keptObjectRecord(Ref<NSObject> const& object, KeepObject const& keep);

// What a call answers (`__getReturnInvocation:`), read from the invocation's return value by
// its return type: objects (a string as a basic record), C strings, numbers, structures (kept as
// a TGStruct of the structure's real size and encoding); any other type reads its first four
// bytes as a 32-bit integer. The return type must not be void.
foundation::Value returnValueRecord(objc::Invocation const& invocation, KeepObject const& keep);

}
