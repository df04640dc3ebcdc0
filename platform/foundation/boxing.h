#pragma once

// Script values to boxed objects and back: null is NSNull, booleans and numbers NSNumber
// (booleans stay booleans, integers q, doubles d), strings NSString, arrays NSArray,
// dictionaries NSDictionary (order kept), bytes NSData.

#include "platform/foundation/value.h"
#include "platform/objc/object.h"

namespace foundation {

Ref<NSObject> box(Value const&);

// nil and NSNull give null; an object that is none of the boxed kinds gives null too.
Value unbox(NSObject const*);
inline Value unbox(Ref<NSObject> const& object) { return unbox(object.get()); }

}
