/*
 * Tests `JT_Parse_GetMeasurement`, which reads a Value as a length with percentages taken of a
 * reference, and `getMeasure`, its string form answering a code. Every case uses reference 200, so
 * "50%" gives 100 and "12.5%" gives 25. Plain numbers and "px" strings pass through unchanged.
 */
#include "runtime/arguments/measurement.h"

#include "tests/platform/foundation/value_printer.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;

TEST(Measurement, ReadsNumbersPixelsAndPercentages)
{
    struct Case {
        Value value;
        double expected;
    } const cases[] = {
        { 10, 10 },
        { 2.5, 2.5 },
        { -4, -4 },
        { "10", 10 },
        { "10px", 10 },
        { "10PX", 10 },
        { " 12.5px ", 12.5 },
        { "-10px", -10 },
        { "+3", 3 },
        { "1e2", 100 },
        { "50%", 100 },
        { "12.5%", 25 },
        { "-50%", -100 },
        { "0%", 0 },
    };
    for (auto const& test : cases) {
        auto measured = JT_Parse_GetMeasurement(test.value, 200);
        ASSERT_TRUE(measured) << testing::PrintToString(test.value);
        EXPECT_DOUBLE_EQ(*measured, test.expected) << testing::PrintToString(test.value);
    }
}

TEST(Measurement, RefusesEverythingElse)
{
    // Refused: other units, a space before the unit, doubled or mixed suffixes, a comma decimal,
    // hex, inf, nan and any non-number, non-string value. Each refusal carries the measurement
    // domain and the unreadable code.
    Value const cases[] = {
        "abc", "10pt", "", "   ", "px", "%", "10 px", "10%%", "10px%", "1,5", "0x10", "inf", "nan",
        "--1", true, nullptr, Value::array({ 10 }), Value::dictionary({ { "width", 10 } }),
    };
    for (auto const& value : cases) {
        auto measured = JT_Parse_GetMeasurement(value, 200);
        ASSERT_FALSE(measured) << testing::PrintToString(value);
        EXPECT_EQ(measured.error().code, runtime::kMeasurementUnreadable);
        EXPECT_EQ(measured.error().domain, runtime::kMeasurementErrorDomain);
    }
}

TEST(Measurement, PercentageOfAZeroReferenceIsZero)
{
    // With reference 0, any percentage measures 0.
    auto measured = JT_Parse_GetMeasurement("50%", 0);
    ASSERT_TRUE(measured);
    EXPECT_EQ(*measured, 0);
}

// The string form answers 0 and writes the length, or answers the error code and leaves the
// caller's value.
TEST(Measurement, TheStringFormWritesOnlyWhatItMeasured)
{
    struct Case {
        char const* text;
        std::int64_t answer;
        double measured;
    } const cases[] = {
        { "50%", 0, 100 },
        { "12px", 0, 12 },
        { "-3", 0, -3 },
        { "abc", runtime::kMeasurementUnreadable, 7 },
        { "", runtime::kMeasurementUnreadable, 7 },
    };
    for (auto const& test : cases) {
        // Seeded with 7, so a refusal that leaves the caller's value untouched shows as 7.
        double measured = 7;
        EXPECT_EQ(getMeasure(test.text, &measured, 200), test.answer) << test.text;
        EXPECT_EQ(measured, test.measured) << test.text;
    }
}

}
