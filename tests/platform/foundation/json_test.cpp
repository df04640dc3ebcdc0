/*
 * Tests parseJson, writeJson and writePrettyJson on foundation::Value. Each parsed text must write
 * back to an expected form and reparse to an equal value. Integers and doubles keep distinct
 * types. Malformed text yields kJsonSyntaxError in kJsonErrorDomain, and nesting beyond
 * kJsonMaxDepth yields kJsonTooDeep. Native values such as non-finite doubles, raw bytes and
 * insertion-ordered dictionaries are written in fixed forms.
 */
#include "platform/foundation/json.h"

#include "tests/platform/foundation/value_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace foundation {
namespace {

// Records a parse failure as a test failure with the text and its message, then still returns a
// Null value so the caller can go on comparing.
Value parsed(std::string_view text)
{
    auto result = parseJson(text);
    EXPECT_TRUE(result.hasValue()) << text << ": " << (result ? "" : result.error().message);
    return result.valueOr(Value());
}

TEST(Json, RoundTrips)
{
    // Integer text within the int64 range parses as Int, while text with a fraction or exponent,
    // or just past either end of that range, becomes Double. For example, 9223372036854775808 is
    // one past the maximum and writes back as 9.223372036854776e+18. Doubles always write with a
    // point or exponent, so they reread as doubles. A duplicate key keeps the last value in the
    // first key's position, and invalid UTF-8 or an unpaired surrogate escape becomes U+FFFD.
    struct Case {
        char const* text;
        Value::Type type;
        char const* written; // what writing the parsed value gives back
    } const cases[] = {
        { "null", Value::Type::Null, "null" },
        { "true", Value::Type::Bool, "true" },
        { "false", Value::Type::Bool, "false" },
        { "1", Value::Type::Int, "1" },
        { "-0", Value::Type::Int, "0" },
        { "1.0", Value::Type::Double, "1.0" },
        { "1e2", Value::Type::Double, "100.0" },
        { "0.1", Value::Type::Double, "0.1" },
        { "-2.5E-3", Value::Type::Double, "-0.0025" },
        { "1e21", Value::Type::Double, "1e+21" },
        { "9223372036854775807", Value::Type::Int, "9223372036854775807" },
        { "-9223372036854775808", Value::Type::Int, "-9223372036854775808" },
        { "9223372036854775808", Value::Type::Double, "9.223372036854776e+18" },
        { "18446744073709551615", Value::Type::Double, "1.8446744073709552e+19" },
        { "-9223372036854775809", Value::Type::Double, "-9.223372036854776e+18" },
        { "123456789012345678901234567890", Value::Type::Double, "1.2345678901234568e+29" },
        { "\"text\"", Value::Type::String, "\"text\"" },
        { R"("q\" b\\ s\/ \b\f\n\r\t \u0001 \u001f")", Value::Type::String, R"("q\" b\\ s/ \b\f\n\r\t \u0001 \u001f")" },
        { R"("\u00e9\u4e2d")", Value::Type::String, "\"\u00e9\u4e2d\"" },
        { R"("\ud83d\ude00")", Value::Type::String, "\"\U0001F600\"" },
        { "\"\xF0\x9F\x98\x80\"", Value::Type::String, "\"\U0001F600\"" },
        { R"("nul\u0000byte")", Value::Type::String, R"("nul\u0000byte")" },
        { " [ 1 , 1.0 , true , \"1\" ] ", Value::Type::Array, R"([1,1.0,true,"1"])" },
        { "[]", Value::Type::Array, "[]" },
        { "\xEF\xBB\xBF[2]", Value::Type::Array, "[2]" },
        { "{}", Value::Type::Dictionary, "{}" },
        { R"({"z":1,"a":{"y":[{"c":1,"b":2}],"x":null},"m":2.0})", Value::Type::Dictionary,
          R"({"z":1,"a":{"y":[{"c":1,"b":2}],"x":null},"m":2.0})" },
        { R"({"a":1,"b":2,"a":3})", Value::Type::Dictionary, R"({"a":3,"b":2})" },
        // Broken text reads as U+FFFD rather than failing the whole call.
        { "\"a\xFF" "b\"", Value::Type::String, "\"a\uFFFD" "b\"" },
        { "\"\xF0\x9F\x98\"", Value::Type::String, "\"\uFFFD\"" },
        { "{\"k\xC3\":\"\xED\xA0\x80\"}", Value::Type::Dictionary, "{\"k\uFFFD\":\"\uFFFD\uFFFD\uFFFD\"}" },
        { R"("cut \ud83d")", Value::Type::String, "\"cut \uFFFD\"" },
        { R"("\ude00 low first")", Value::Type::String, "\"\uFFFD low first\"" },
        { R"("\ud83d\ud83d\ude00")", Value::Type::String, "\"\uFFFD\U0001F600\"" },
        { R"(["\\ud83d", "\\\ud83d"])", Value::Type::Array, R"(["\\ud83d","\\)" "\uFFFD\"]" },
    };
    // Reparsing the written text checks that the output is valid JSON equal to the parsed value.
    // In the last case, the first string is an escaped backslash followed by plain text, and the
    // second is an escaped backslash followed by a lone high-surrogate escape.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto value = parsed(c.text);
        EXPECT_EQ(value.type(), c.type);
        EXPECT_EQ(writeJson(value), c.written);
        EXPECT_EQ(parsed(writeJson(value)), value);
    }
}

TEST(Json, NumbersKeepTheirKinds)
{
    // 1e0 has no fraction but is a Double because of its exponent. 4294967296 needs more than 32
    // bits and stays Int.
    auto value = parsed(R"([1, 1.0, true, 1e0, -7, 4294967296])");
    EXPECT_EQ(value, Value::array({ 1, 1.0, true, 1.0, -7, std::int64_t { 4294967296 } }));
    EXPECT_TRUE(value[0].isInt());
    EXPECT_TRUE(value[1].isDouble());
    EXPECT_TRUE(value[2].isBool());
}

TEST(Json, ParseErrors)
{
    // Each text is invalid JSON: empty input, trailing commas, single quotes, a leading zero,
    // trailing data, non-JSON literals, a number that overflows double, a raw tab in a string, a
    // comment, an unknown escape, and a lone 0xFF byte outside any string.
    char const* const cases[] = {
        "", "   ", "{", "[1,]", "[1 2]", "{'a':1}", "{\"a\" 1}", "{\"a\":1,}", "01", "1 2", "nul", "\"abc",
        "NaN", "Infinity", "[1e400]", "\"tab\there\"", "// comment\n1", "\"bad \\x escape\"", "\xFF",
    };
    for (auto text : cases) {
        SCOPED_TRACE(text);
        auto result = parseJson(text);
        ASSERT_FALSE(result.hasValue());
        EXPECT_EQ(result.error().domain, kJsonErrorDomain);
        EXPECT_EQ(result.error().code, kJsonSyntaxError);
        EXPECT_NE(result.error().message, "");
        // The message must not contain json.exception, so exception text is not passed through as
        // the message.
        EXPECT_EQ(result.error().message.find("json.exception"), std::string::npos) << result.error().message;
    }
}

TEST(Json, NestingIsLimited)
{
    // Builds depth opening characters followed by depth closing ones, so a depth of 2 gives [[]].
    auto nested = [](std::size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    EXPECT_TRUE(parseJson(nested(kJsonMaxDepth, '[', ']')).hasValue());
    auto tooDeep = parseJson(nested(kJsonMaxDepth + 1, '[', ']'));
    ASSERT_FALSE(tooDeep.hasValue());
    EXPECT_EQ(tooDeep.error().code, kJsonTooDeep);

    std::string objects;
    // The loop runs kJsonMaxDepth + 1 times, nesting the objects one level past the limit to match
    // the closing braces appended next.
    for (std::size_t i = 0; i <= kJsonMaxDepth; ++i)
        objects += "{\"k\":";
    objects += "1" + std::string(kJsonMaxDepth + 1, '}');
    EXPECT_EQ(parseJson(objects).error().code, kJsonTooDeep);

    // Far beyond the limit: refused without recursing.
    EXPECT_EQ(parseJson(nested(1'000'000, '[', ']')).error().code, kJsonTooDeep);
}

TEST(Json, WritesNativeValues)
{
    // Dictionaries keep insertion order, so second is written before first.
    Value order;
    order.set("second", 2);
    order.set("first", 1);
    Value many;
    // The thirty keys are inserted from k30 down, and the expected text keeps that order rather
    // than ordering by key.
    for (int i = 30; i > 0; --i)
        many.set("k" + std::to_string(i), i);
    std::string manyText = "{";
    for (int i = 30; i > 0; --i)
        manyText += (i == 30 ? "" : ",") + ("\"k" + std::to_string(i) + "\":" + std::to_string(i));
    manyText += "}";

    // Non-finite doubles are written as null and -0.0 keeps its sign. 0.1 + 0.2 shows that doubles
    // get enough digits to read back exactly. Byte strings are written as text, with invalid UTF-8
    // replaced by U+FFFD, including a sequence cut short at the end.
    struct Case {
        Value value;
        std::string written;
    } const cases[] = {
        { 1.0, "1.0" },
        { -0.0, "-0.0" },
        { 1e-7, "1e-07" },
        { 0.1 + 0.2, "0.30000000000000004" },
        { std::numeric_limits<double>::max(), "1.7976931348623157e+308" },
        { std::nan(""), "null" },
        { std::numeric_limits<double>::infinity(), "null" },
        { std::numeric_limits<std::int64_t>::min(), "-9223372036854775808" },
        { "\x7f", "\"\x7f\"" },
        { "a\xC3(b", "\"a\uFFFD(b\"" },
        { Value::Bytes { 'h', 'i' }, "\"hi\"" },
        { Value::Bytes { 'h', 0xFF, 'i', 0xE2, 0x82 }, "\"h\uFFFDi\uFFFD\"" },
        { Value::dictionary({ { "k\xC3", 1 } }), "{\"k\uFFFD\":1}" },
        { order, R"({"second":2,"first":1})" },
        { many, manyText },
        { Value::array({ Value(), Value::array({}), Value::dictionary({}) }), "[null,[],{}]" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(writeJson(c.value), c.written);
    }
}

TEST(Json, PrettyTextIndentsEachLevelByTwoSpacesAndReadsBack)
{
    // Pretty output puts each member on its own line, indents two spaces per level, adds a space
    // after each colon and has no trailing newline.
    auto const value = Value::dictionary({ { "api", "setFramework" }, { "params", Value::dictionary({ { "framework", 11 }, { "component", 1 } }) } });
    EXPECT_EQ(writePrettyJson(value),
        "{\n  \"api\": \"setFramework\",\n  \"params\": {\n    \"framework\": 11,\n    \"component\": 1\n  }\n}");
    EXPECT_EQ(parsed(writePrettyJson(value)), value);
}

}
}
