#pragma once

// Calls an exported method with a script's arguments. Each script value becomes the
// method's argument type: objects get the boxed value (strings, numbers, dictionaries and
// arrays as NSString, NSNumber, NSDictionary, NSArray; a null or missing value is nil),
// numbers and bools the value read leniently (a string's numeric text counts), a C string
// the value's text, and a block argument the callback that `makeCallback` makes for the
// script's callback id (a string or number; null or missing gives nil). Script arguments
// beyond the method's are ignored.
//
// Runs the method on the calling thread and answers its return value as a script value
// (null for void), or an error when an argument or the return type cannot be converted
// (the method is then not called) or the method raised.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/block.h"
#include "platform/objc/selector.h"

#include <functional>
#include <string>

class NSObject;

namespace runtime {

using CallbackMaker = std::function<Ref<objc::Block>(std::string const& callbackId)>;

foundation::ErrorOr<foundation::Value> callExport(NSObject* target, objc::Sel, foundation::Value::Array const& arguments,
    CallbackMaker const& makeCallback);

}
