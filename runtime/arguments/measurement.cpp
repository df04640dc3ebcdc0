/*
 * Reads script lengths from numbers or texts, scaling percentages by a reference and stripping a
 * "px" suffix. Every failure is built by unreadable with the measurement domain and code, so
 * callers see one error code. The string form reuses the same reader and turns its result into a
 * status code plus an out parameter.
 */
#include "runtime/arguments/measurement.h"

#include "platform/foundation/ascii_text.h"

#include <string>

namespace {

foundation::Error unreadable(std::string message)
{
    return { runtime::kMeasurementErrorDomain, runtime::kMeasurementUnreadable, std::move(message) };
}

foundation::ErrorOr<double> measureText(std::string_view text, double reference)
{
    auto number = foundation::trimmedAsciiSpace(text);
    double scale = 1;
    if (number.ends_with('%')) {
        number.remove_suffix(1);
        // Example: "50%" with a reference of 320 gives 50 × 3.2 = 160.
        scale = reference / 100;
    } else if (foundation::endsWithIgnoringAsciiCase(number, "px")) {
        number.remove_suffix(2);
    }
    if (auto value = foundation::wholeDecimalNumber(number))
        return *value * scale;
    // The message quotes the text as passed, before trimming.
    return unreadable("not a measurement: \"" + std::string(text) + "\"");
}

}

foundation::ErrorOr<double> JT_Parse_GetMeasurement(foundation::Value const& value, double reference)
{
    // Booleans are neither ints nor doubles, so they fall through to the failure below.
    if (value.isInt() || value.isDouble())
        return value.asDouble();
    if (value.isString())
        return measureText(value.asString(), reference);
    return unreadable("a measurement is a number or a text");
}

std::int64_t getMeasure(std::string_view text, double* measured, double staff)
{
    auto read = measureText(text, staff);
    if (!read)
        return read.error().code;
    *measured = *read;
    return 0;
}
