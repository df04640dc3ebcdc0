#pragma once

// The runtime's JSON helpers of texts and objects ("qn_JSONValue", "qn_JSONFragment").
//
//   qn_JSONValue(R"({"a": 1})")  ->  {"a": 1}; "7" -> 7 (fragments too); "{" -> nullopt
//   qn_JSONFragment(Value("x"))  ->  "\"x\""
//
// Pure functions, safe from any thread.

#include "platform/foundation/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// The value of a JSON text of any type; nullopt when the text is no JSON.
std::optional<foundation::Value> qn_JSONValue(std::string_view text);
// The JSON text of any value, fragments (a string, a number) included.
std::string qn_JSONFragment(foundation::Value const& value);

}
