#pragma once

// The platform's forgiving conversions, in one place. Pure functions, safe from any thread.
//
// Two families:
//  - typed reads (intValue, doubleValue, boolValue, stringValue) take a value only when it is
//    of a fitting type and give the caller's default otherwise (missing values are null);
//  - lenient reads (lenientIntValue, lenientDoubleValue, lenientBoolValue) also read a
//    string's text the way the platform's strings convert themselves (textIntValue, ...).

#include "platform/foundation/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The numeric prefix after leading white space: "300px" gives 300, "abc" and "" give 0,
// overflow saturates.
std::int64_t textIntValue(std::string_view text) noexcept;
// The same for a decimal number with optional fraction and exponent: " 2.5e1x" gives 25;
// overflow gives an infinity, underflow 0.
double textDoubleValue(std::string_view text) noexcept;
// After leading white space and an optional sign, true when the first character is Y, y,
// T, t or a non-zero digit ("YES", "true", "1", "-5"); false otherwise ("no", "0", "").
bool textBoolValue(std::string_view text) noexcept;

// Numbers (booleans included, which read as 0 and 1); anything else gives the default.
std::int64_t intValue(Value const& value, std::int64_t defaultValue) noexcept;
double doubleValue(Value const& value, double defaultValue) noexcept;
bool boolValue(Value const& value, bool defaultValue) noexcept;
// Strings as they are; numbers as their text: 3 gives "3", 2.5 gives "2.5" (shortest
// round-trip form), true gives "1" as the platform's boxed booleans do. Anything else gives
// the default.
std::string stringValue(Value const& value, std::string defaultValue);

// As the typed reads, but a string gives the text conversion above instead of the default.
std::int64_t lenientIntValue(Value const& value, std::int64_t defaultValue) noexcept;
double lenientDoubleValue(Value const& value, double defaultValue) noexcept;
bool lenientBoolValue(Value const& value, bool defaultValue) noexcept;

// The integer part of a number held to int's range, for fields that wide: 3e9 gives INT_MAX,
// -2.7 gives -2, NaN gives 0.
int clampedIntPart(double number) noexcept;

// A double's integer part, saturated to the signed 64-bit range; NaN gives 0.
std::int64_t saturatingInt(double value) noexcept;
// A finite double as a float, clamped to the float's finite range; none for NaN and the
// infinities.
std::optional<float> finiteFloat(double value) noexcept;

}
