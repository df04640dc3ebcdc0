// Script measurements: a finite length or kMeasurementUnreadable, the same through the value
// and the string forms.
#include "fuzz/fuzz_target.h"
#include "runtime/arguments/measurement.h"

#include <cmath>

VX_FUZZ_TARGET(measurement)
{
    auto text = fuzz::textOf(input);
    constexpr double kReference = 320;
    // Both readers get the same reference length, so any unit that depends on it resolves alike in
    // the two paths.
    auto measured = JT_Parse_GetMeasurement(foundation::Value(text), kReference);
    // -12345 marks untouched output: when the string reader fails, it must leave its out-parameter
    // as it was, and the failure branch checks that.
    double fromString = -12345;
    auto code = getMeasure(text, &fromString, kReference);
    // The readers must agree on success: a zero code exactly when the value form holds a value.
    VX_FUZZ_CHECK((code == 0) == measured.hasValue());
    if (!measured) {
        VX_FUZZ_CHECK(measured.error().code == runtime::kMeasurementUnreadable);
        VX_FUZZ_CHECK(fromString == -12345);
        return;
    }
    // NaN never equals itself, so two NaN results count as agreeing.
    VX_FUZZ_CHECK(fromString == *measured || (std::isnan(fromString) && std::isnan(*measured)));
}

VX_FUZZ_SEEDS(measurement)
{
    return { fuzz::bytesOf("10"), fuzz::bytesOf(" -2.5PX "), fuzz::bytesOf("50%"), fuzz::bytesOf("10pt"),
        fuzz::bytesOf("1e999%") };
}
