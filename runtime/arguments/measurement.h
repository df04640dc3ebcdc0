#pragma once

// Script measurements: a length as a number, a number text, "<n>px", or "<n>%" of a reference
// length. Pure functions, safe from any thread.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <cstdint>
#include <string_view>

namespace runtime {

inline constexpr char kMeasurementErrorDomain[] = "JTMeasurementErrorDomain";
// The code of every measurement that cannot be read.
inline constexpr std::int64_t kMeasurementUnreadable = -1;

}

// Numbers (integers and doubles, not booleans) as they are; texts "10", "-2.5", "10px" as
// points; "50%" as that share of `reference`. Surrounding white space and the case of "px" do
// not matter. Anything else ("10pt", "abc", "", true, null) fails with kMeasurementUnreadable.
// This is also the reader behind the string form (getMeasure:withStaff:).
foundation::ErrorOr<double> JT_Parse_GetMeasurement(foundation::Value const& value, double reference);

// The string form (getMeasure:withStaff:): 0 when the text is a measurement, its length then in
// *measured; kMeasurementUnreadable otherwise, *measured left as it was.
std::int64_t getMeasure(std::string_view text, double* measured, double staff);
