/*
 * Checks the helper that reads typed values out of option dictionaries that scripts send, with
 * each getter giving a default for values it cannot use. One shared dictionary, options(), holds
 * one key per kind of value. Table-driven cases pass each key through both the plain form of a
 * getter and its InDict form, so the two forms are held to the same answers. Later tests cover
 * exact enum names, JSON values, arrays, CSS colours and rectangles measured against a reference
 * size.
 */
#include "runtime/arguments/tg_plugin_param_helper.h"

#include "runtime/constants/tmb_strings.h"
#include "tests/platform/foundation/value_printer.h"

#include <gtest/gtest.h>

#include <ostream>

// gtest finds this overload by argument lookup, so a failed CGRect comparison prints as {x, y,
// width, height} instead of raw bytes.
void PrintTo(CGRect const& rect, std::ostream* out)
{
    *out << "{" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << ", " << rect.size.height << "}";
}

namespace {

using foundation::Value;
using Helper = TGPluginParamHelper;

// Options as scripts send them: one key per kind of value, and keys that are missing.
Value const& options()
{
    // Built once on the first call and returned by reference, so every test reads the same
    // dictionary. The key "missing" is left out on purpose so that tests can look up an absent
    // key.
    static Value const value = Value::dictionary({
        { "text", "hello" },
        { "empty", "" },
        { "int", 3 },
        { "double", 2.5 },
        { "yes", true },
        { "no", false },
        { "numericText", "300px" },
        { "trueText", "true" },
        { "falseText", "false" },
        { "null", nullptr },
        { "list", Value::array({ 1, "two" }) },
        { "dict", Value::dictionary({ { "a", 1 } }) },
        { "jsonText", "{\"a\":1}" },
        { "negative", -7 },
    });
    return value;
}

// Texts come back unchanged, numbers come back as their text ("3", "2.5") and true comes back as
// "1". Null, containers and absent keys all give the default.
TEST(TGPluginParamHelper, StringsAnswerTextsAndNumberTextsElseTheDefault)
{
    struct Case {
        char const* key;
        std::optional<std::string> expected;
    } const cases[] = {
        { "text", "hello" },
        { "empty", "" },
        { "int", "3" },
        { "double", "2.5" },
        { "yes", "1" },
        { "missing", "fallback" },
        { "null", "fallback" },
        { "list", "fallback" },
        { "dict", "fallback" },
    };
    for (auto const& test : cases) {
        // The InDict form and the plain form read the same key, so any difference between them
        // shows up under that key's name.
        EXPECT_EQ(Helper::getStringValueInDict(options(), test.key, "fallback"), test.expected) << test.key;
        EXPECT_EQ(Helper::getStringValue(options()[test.key], "fallback"), test.expected) << test.key;
    }
    // With no default given, an unusable value answers nullopt rather than an empty string.
    EXPECT_EQ(Helper::getStringValue(options()["list"]), std::nullopt);
    EXPECT_EQ(Helper::getStringValueInDict(options(), "missing"), std::nullopt);
    // A receiver that is not a dictionary gives the default; the lookup does not fail.
    EXPECT_EQ(Helper::getStringValueInDict(Value("not a dictionary"), "text", "fallback"), "fallback");
}

// Texts do not fall back: "300px" reads its leading number as 300, "trueText" reads as 0 but as
// the boolean true, and "text" reads as 0 and false. Only null, containers and absent keys give
// the defaults -1 and true. The integer getter drops the fraction, so 2.5 reads as 2.
TEST(TGPluginParamHelper, NumbersAndBooleansReadNumbersAndTextsElseTheDefault)
{
    struct Case {
        char const* key;
        double floatValue;
        std::int64_t intValue;
        bool boolValue;
    } const cases[] = {
        { "int", 3, 3, true },
        { "double", 2.5, 2, true },
        { "yes", 1, 1, true },
        { "no", 0, 0, false },
        { "negative", -7, -7, true },
        { "numericText", 300, 300, true },
        { "trueText", 0, 0, true },
        { "falseText", 0, 0, false },
        { "text", 0, 0, false },
        { "missing", -1, -1, true },
        { "null", -1, -1, true },
        { "list", -1, -1, true },
        { "dict", -1, -1, true },
    };
    for (auto const& test : cases) {
        auto const& value = options()[test.key];
        EXPECT_EQ(Helper::getFloatValue(value, -1), test.floatValue) << test.key;
        EXPECT_EQ(Helper::getFloatValueInDict(options(), test.key, -1), test.floatValue) << test.key;
        EXPECT_EQ(Helper::getIntValue(value, -1), test.intValue) << test.key;
        EXPECT_EQ(Helper::getBoolValue(value, true), test.boolValue) << test.key;
        EXPECT_EQ(Helper::getBoolValueInDict(options(), test.key, true), test.boolValue) << test.key;
    }
}

// A negative number gives the default rather than wrapping to a huge unsigned value. A large
// default such as 1500000 passes through unchanged.
TEST(TGPluginParamHelper, UnsignedIntegersRefuseNegativesAndNonNumbers)
{
    EXPECT_EQ(Helper::getNSUIntegerValueInDict(options(), "int", 9), 3u);
    EXPECT_EQ(Helper::getNSUIntegerValueInDict(options(), "numericText", 9), 300u);
    EXPECT_EQ(Helper::getNSUIntegerValueInDict(options(), "negative", 9), 9u);
    EXPECT_EQ(Helper::getNSUIntegerValueInDict(options(), "missing", 1500000), 1500000u);
    EXPECT_EQ(Helper::getNSUIntegerValueInDict(options(), "list", 9), 9u);
}

// Matching is by name and is case-sensitive, so "Top" misses. Non-texts miss as well, even 1,
// which is one of the mapped numbers.
TEST(TGPluginParamHelper, EnumsMatchNamesExactly)
{
    auto region = [](Value const& value) {
        return Helper::getEnumValue(value, { { g_tmb_string_top, 0 }, { g_tmb_string_bottom, 1 }, { g_tmb_string_center, 2 } }, 3);
    };
    EXPECT_EQ(region("top"), 0);
    EXPECT_EQ(region("bottom"), 1);
    EXPECT_EQ(region("center"), 2);
    EXPECT_EQ(region("Top"), 3);
    EXPECT_EQ(region("middle"), 3);
    EXPECT_EQ(region(1), 3);
    EXPECT_EQ(region(nullptr), 3);
}

// Dictionaries and arrays are returned as they are. A text is parsed, and it is used only when it
// parses to a container: "3" is valid JSON but still gives the fallback.
TEST(TGPluginParamHelper, JsonValuesAreContainersOrJsonTexts)
{
    auto const fallback = Value("fallback");
    EXPECT_EQ(Helper::getJSONValue(options()["dict"], fallback), options()["dict"]);
    EXPECT_EQ(Helper::getJSONValue(options()["list"], fallback), options()["list"]);
    EXPECT_EQ(Helper::getJSONValue(options()["jsonText"], fallback), Value::dictionary({ { "a", 1 } }));
    for (auto const* key : { "text", "int", "null", "missing" })
        EXPECT_EQ(Helper::getJSONValue(options()[key], fallback), fallback) << key;
    EXPECT_EQ(Helper::getJSONValue(Value("3"), fallback), fallback);
    EXPECT_EQ(Helper::getJSONValueInDict(options(), "dict"), options()["dict"]);
    // Without a default, the InDict form answers an empty Value.
    EXPECT_EQ(Helper::getJSONValueInDict(options(), "text"), Value());
}

TEST(TGPluginParamHelper, ArraysOnlyFromArrays)
{
    EXPECT_EQ(Helper::getArrayValueInDict(options(), "list", nullptr), options()["list"]);
    // A dictionary is not taken for an array, so the default, nullptr, comes back as an empty
    // Value.
    EXPECT_EQ(Helper::getArrayValueInDict(options(), "dict", nullptr), Value());
    EXPECT_EQ(Helper::getArrayValueInDict(options(), "missing", Value::array({})), Value::array({}));
}

TEST(TGPluginParamHelper, CssColorsFallBackWhenUnreadable)
{
    runtime::CssColor const white { 1, 1, 1, 1 };
    // Colour channels are fractions from 0 to 1, so FF reads as 1.
    EXPECT_EQ(Helper::getCssColor(Value("#FF0000"), white), (runtime::CssColor { 1, 0, 0, 1 }));
    EXPECT_EQ(Helper::getCssColor(Value("not a colour"), white), white);
    // A number gives the default even though its digits match the hex text, because only texts are
    // read as colours.
    EXPECT_EQ(Helper::getCssColor(Value(0xFF0000), white), white);
    EXPECT_EQ(Helper::getCssColor(Value(), white), white);
}

// Bare numbers and "px" texts are points, and percentages are taken of the reference size. In the
// first case, 50% of 400 gives 200 and 25% of 200 gives 50. When width or height is missing it
// fills the rest of the reference after the origin: left 25% is 100, so the width is 400 − 100 =
// 300, and top 50 gives a height of 200 − 50 = 150. A null height counts as missing.
TEST(TGPluginParamHelper, RectanglesReadMeasurementsAgainstTheReferenceSize)
{
    CGSize const reference { 400, 200 };
    struct Case {
        Value rect;
        CGRect expected;
    } const cases[] = {
        { Value::dictionary({ { "left", 10 }, { "top", "20px" }, { "width", "50%" }, { "height", "25%" } }),
          { { 10, 20 }, { 200, 50 } } },
        { Value::dictionary({ { "left", "25%" }, { "top", 50 } }), { { 100, 50 }, { 300, 150 } } },
        { Value::dictionary({}), { { 0, 0 }, { 400, 200 } } },
        { Value::dictionary({ { "width", 30 }, { "height", nullptr } }), { { 0, 0 }, { 30, 200 } } },
    };
    for (auto const& test : cases) {
        auto rect = Helper::getValueFromJSRect(test.rect, reference);
        ASSERT_TRUE(rect) << testing::PrintToString(test.rect);
        EXPECT_EQ(*rect, test.expected) << testing::PrintToString(test.rect);
    }

    // An unreadable text, a unit other than px or %, a boolean, an array or an empty Value refuses
    // the whole rectangle; no partial answer is given.
    Value const refused[] = {
        Value::dictionary({ { "left", "abc" } }),
        Value::dictionary({ { "width", "10pt" } }),
        Value::dictionary({ { "height", true } }),
        Value::array({ 0, 0, 10, 10 }),
        Value(),
    };
    for (auto const& rect : refused)
        EXPECT_FALSE(Helper::getValueFromJSRect(rect, reference)) << testing::PrintToString(rect);
}

}
