#pragma once

// Argument records, the typed values scripts send for a call: {"type": t, "value": v}, the type
// compared without regard to case.
//
//   jsonObject  a dictionary or array, boxed        object   the object kept under the key
//   string      the value, boxed                    null     nil
//   @selector   the selector of that name           CGRect   {"x", "y", "w", "h"}, each as float
//   number, boolean  converted by the parameter's code: B c C s S i I q Q f d
//   struct      the bytes of the TGStruct kept under the key
//   block, @block(codes)  a block reporting its calls to the callback id (block_argument.h)
//
// A record only fills a parameter of a fitting type (objects need @ or #, a selector :, a
// rectangle CGRect, a structure the same encoding, a number one of the codes above), so no
// record writes more or other bytes than the parameter holds; anything else leaves the
// parameter unset (zero). Not thread-safe beyond the invocation's own rules.

#include "platform/foundation/value.h"

#include <string>

class TGInvocation;

namespace objc {
class Invocation;
}

namespace bridge::invocation {

// `__setArgument:toInvocation:`: records fill parameters 2 onward, as many as both allow; extra
// records are ignored, missing ones leave their parameters unset. The invocation must retain its
// arguments: objects made for records (boxed values, blocks) live only as long as it holds them.
void setArguments(objc::Invocation& invocation, foundation::Value::Array const& records, TGInvocation& bridge);

// A record's type in lower case, as types are compared.
std::string recordType(foundation::Value const& record);

}
