/*
 * Tests foundation's coercion helpers, which turn Values and text into numbers, booleans and
 * strings. Text readers take a leading numeric prefix and saturate when it is out of range. Typed
 * reads accept numeric and boolean Values and otherwise give the caller's default; lenient reads
 * also parse text. stringValue gives numbers their text, and the clamping helpers bring doubles
 * into int, int64 and float. arguments() supplies one shared dictionary whose keys, plus a missing
 * one, stand for each kind of input.
 */
#include "platform/foundation/coercion.h"

#include "tests/platform/foundation/value_printer.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace foundation {
namespace {

constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr auto kInfinity = std::numeric_limits<double>::infinity();

TEST(Coercion, TextIntValueReadsTheNumericPrefix)
{
    struct Case {
        char const* text;
        std::int64_t value;
    } const cases[] = {
        { "300px", 300 },
        { "abc", 0 },
        { "", 0 },
        { " 42", 42 },
        { "\t\n\v\f\r 8", 8 },
        { "-7x", -7 },
        { "+5", 5 },
        { "2.9", 2 },
        { "1e3", 1 },
        { "0x10", 0 },
        { "- 5", 0 },
        { "--5", 0 },
        { "007", 7 },
        { "9223372036854775807", kInt64Max },
        { "-9223372036854775808", kInt64Min },
        { "9223372036854775808", kInt64Max },
        { "99999999999999999999999", kInt64Max },
        { "-99999999999999999999999", kInt64Min },
    };
    for (auto const& c : cases)
        EXPECT_EQ(textIntValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(Coercion, TextDoubleValueReadsTheNumericPrefix)
{
    struct Case {
        std::string text;
        double value;
    } const cases[] = {
        { " 2.5e1x", 25.0 },
        { "300px", 300.0 },
        { "abc", 0.0 },
        { "", 0.0 },
        { "-7x", -7.0 },
        { "+1.5", 1.5 },
        { ".5", 0.5 },
        { "-.5e-1", -0.05 },
        { "5.", 5.0 },
        { "1e", 1.0 },
        { "1e+", 1.0 },
        { "1.5e3.2", 1500.0 },
        { ".", 0.0 },
        { "-", 0.0 },
        { "inf", 0.0 },
        { "nan", 0.0 },
        { "0x1p3", 0.0 },
        { "1e999", kInfinity },
        { "-1e999", -kInfinity },
        { "0.0001e400", kInfinity },
        { "1e-999", 0.0 },
        { "0e999999999999", 0.0 },
        { std::string(400, '9') + "e-10", kInfinity },
    };
    for (auto const& c : cases)
        EXPECT_EQ(textDoubleValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(Coercion, TextBoolValueLooksAtTheFirstCharacter)
{
    struct Case {
        char const* text;
        bool value;
    } const cases[] = {
        { "YES", true }, { "yes", true }, { "Y", true }, { "true", true }, { "TRUE", true }, { "T", true },
        { "tomato", true }, { "1", true }, { "9", true }, { "42", true }, { "  yes", true }, { "\ttrue", true },
        { "+1", true }, { "-5", true }, { "no", false }, { "NO", false }, { "false", false }, { "0", false },
        { "01", false }, { "-0", false }, { "+", false }, { "-y", false }, { "", false }, { "   ", false },
        { "abc", false }, { "on", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(textBoolValue(c.text), c.value) << '"' << c.text << '"';
}

// A dictionary like script arguments, read by key so that missing keys are covered too.
Value const& arguments()
{
    // Static, so the dictionary is built once and returned by reference to every test.
    static Value const args = Value::dictionary({
        { "int", 3 },
        { "negative", -7 },
        { "double", 2.5 },
        { "true", true },
        { "false", false },
        { "null", Value() },
        { "digits", "300px" },
        { "word", "abc" },
        { "empty", "" },
        { "yes", "YES" },
        { "array", Value::array({ 1 }) },
        { "dictionary", Value::dictionary({ { "k", 1 } }) },
        { "bytes", Value::Bytes { '4' } },
    });
    return args;
}

TEST(Coercion, TypedNumberReadsFallBackToTheDefault)
{
    struct Case {
        char const* key;
        std::int64_t intValue;
        double doubleValue;
        bool boolValue;
    } const cases[] = {
        { "int", 3, 3.0, true },
        { "negative", -7, -7.0, true },
        { "double", 2, 2.5, true },
        { "true", 1, 1.0, true },
        { "false", 0, 0.0, false },
        // Everything below is the caller's default (-1, -1.5, true).
        { "missing", -1, -1.5, true },
        { "null", -1, -1.5, true },
        { "digits", -1, -1.5, true },
        { "empty", -1, -1.5, true },
        { "array", -1, -1.5, true },
        { "dictionary", -1, -1.5, true },
        { "bytes", -1, -1.5, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.key);
        auto const& value = arguments()[c.key];
        EXPECT_EQ(intValue(value, -1), c.intValue);
        EXPECT_EQ(doubleValue(value, -1.5), c.doubleValue);
        EXPECT_EQ(boolValue(value, true), c.boolValue);
    }
    // With false as the default, the missing key gives false, so the earlier true came from the
    // default, not a fixed answer.
    EXPECT_FALSE(boolValue(arguments()["missing"], false));
}

TEST(Coercion, LenientNumberReadsAlsoReadText)
{
    struct Case {
        char const* key;
        std::int64_t intValue;
        double doubleValue;
        bool boolValue;
    } const cases[] = {
        { "int", 3, 3.0, true },
        { "double", 2, 2.5, true },
        { "false", 0, 0.0, false },
        { "digits", 300, 300.0, true },
        { "word", 0, 0.0, false },
        { "empty", 0, 0.0, false },
        { "yes", 0, 0.0, true },
        // Not numbers and not text: the caller's default (-1, -1.5, true).
        { "missing", -1, -1.5, true },
        { "null", -1, -1.5, true },
        { "array", -1, -1.5, true },
        { "dictionary", -1, -1.5, true },
        { "bytes", -1, -1.5, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.key);
        auto const& value = arguments()[c.key];
        EXPECT_EQ(lenientIntValue(value, -1), c.intValue);
        EXPECT_EQ(lenientDoubleValue(value, -1.5), c.doubleValue);
        EXPECT_EQ(lenientBoolValue(value, true), c.boolValue);
    }
}

TEST(Coercion, StringValueGivesNumbersTheirText)
{
    struct Case {
        Value value;
        char const* text;
    } const cases[] = {
        { "as is", "as is" },
        { "", "" },
        { 3, "3" },
        { -7, "-7" },
        { kInt64Min, "-9223372036854775808" },
        { 2.5, "2.5" },
        { 1.0, "1" },
        { 0.1, "0.1" },
        { 1e21, "1e+21" },
        { true, "1" },
        { false, "0" },
        { Value(), "default" },
        { Value::array({ "x" }), "default" },
        { Value::dictionary({ { "k", "x" } }), "default" },
        { Value::Bytes { 'x' }, "default" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(stringValue(c.value, "default"), c.text) << writeJson(c.value);
    EXPECT_EQ(stringValue(arguments()["missing"], "default"), "default");
}

TEST(Coercion, ClampedIntPartKeepsTheIntegerPartWithinInt)
{
    constexpr auto kIntMax = std::numeric_limits<int>::max();
    constexpr auto kIntMin = std::numeric_limits<int>::min();
    struct Case {
        double number;
        int value;
    } const cases[] = {
        { 2.7, 2 },
        { -2.7, -2 },
        { 0.5, 0 },
        { 2147483647.9, kIntMax },
        { 3e9, kIntMax },
        { -3e9, kIntMin },
        { 1e308, kIntMax },
        { kInfinity, kIntMax },
        { -kInfinity, kIntMin },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(clampedIntPart(c.number), c.value) << c.number;
}

TEST(Coercion, NumbersPastAFieldsRangeAreClampedAndNaNAndInfinitiesRefusedAsFloats)
{
    constexpr auto kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    struct Case {
        double value;
        std::int64_t whole;
        std::optional<float> asFloat;
    } const cases[] = {
        { 2.9, 2, 2.9f },
        { -2.9, -2, -2.9f },
        { 1e20, kInt64Max, 1e20f },
        { -1e20, kInt64Min, -1e20f },
        // 2^63 is the first double past the range; the one below it still fits.
        { 9223372036854775808.0, kInt64Max, 9223372036854775808.0f },
        { 9223372036854774784.0, 9223372036854774784, 9223372036854774784.0f },
        { 1e308, kInt64Max, kFloatMax },
        { -1e308, kInt64Min, -kFloatMax },
        { kInfinity, kInt64Max, std::nullopt },
        { -kInfinity, kInt64Min, std::nullopt },
        { kNaN, 0, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(saturatingInt(c.value), c.whole);
        EXPECT_EQ(finiteFloat(c.value), c.asFloat);
    }
}

}
}
