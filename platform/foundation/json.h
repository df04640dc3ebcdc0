#pragma once

// JSON text to and from Value. Pure functions, safe from any thread.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

inline constexpr char kJsonErrorDomain[] = "JSONErrorDomain";
enum JsonErrorCode : std::int64_t {
    kJsonSyntaxError = 1,
    kJsonTooDeep = 2,
};
// Deeper arrays and dictionaries are refused, so hostile text cannot exhaust the stack of the
// code that later walks or destroys the value.
inline constexpr std::size_t kJsonMaxDepth = 512;

// Reads one JSON value of any type. Integers that fit int64 stay integers; larger ones and
// numbers with a fraction or exponent become doubles. Invalid UTF-8 and unpaired surrogate
// escapes read as U+FFFD. Duplicate keys keep their first position and their last value.
ErrorOr<Value> parseJson(std::string_view text);

// Compact JSON with dictionary keys in insertion order. Doubles are written in their shortest
// round-trip form and always with a fraction or exponent (1.0), so integers and doubles read
// back as what they were; NaN and infinities are written as null. Bytes are written as a
// string of their text. Invalid UTF-8 in strings and bytes is written as U+FFFD.
std::string writeJson(Value const& value);
// The same, laid out for people: two spaces of indent a level, one entry a line.
std::string writePrettyJson(Value const& value);

}
