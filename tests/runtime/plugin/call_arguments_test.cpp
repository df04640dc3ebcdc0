/*
 * CallArguments reads positional arguments from a TGMethod or a Value array, and ScriptOptions
 * does keyed reads from a dictionary. Lenient reads fall back to a default and convert, so "300px"
 * reads as 300 and 2.5 as "2.5". Strict reads accept only numbers and booleans. Identifiers accept
 * strings and numbers, but not booleans, null or arrays.
 */
#include "runtime/plugin/call_arguments.h"

#include "runtime/pluginhost/tg_method.h"
#include "tests/platform/foundation/value_printer.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;
using runtime::CallArguments;
using runtime::ScriptOptions;

TEST(CallArguments, PositionalReadsTakeTheDefaultForWhatIsMissingOrUnfitting)
{
    // The argument array, then the calling frame's ID.
    auto method = TGMethod::create({ "cb-1", "300px", 2.5, true, Value(), Value::dictionary({ { "k", "v" } }), "", 7 }, "frame");
    CallArguments args(*method);

    EXPECT_TRUE(args.passed());
    EXPECT_EQ(args.count(), 8u);
    EXPECT_EQ(args.callbackId(), "cb-1");
    // callbackId takes the index to read; the number 7 reads as "7".
    EXPECT_EQ(args.callbackId(7), "7");
    EXPECT_EQ(args.string(1), "300px");
    // string() needs an actual string, while text() converts the number 2.5 and returns the
    // default for null.
    EXPECT_EQ(args.string(2), std::nullopt);
    EXPECT_EQ(args.text(2), "2.5");
    EXPECT_EQ(args.text(4, "none"), "none");
    // nonEmptyString refuses "", which string() accepts.
    EXPECT_EQ(args.nonEmptyString(6), std::nullopt);
    EXPECT_EQ(args.string(6), "");
    // "300px" reads as 300 by its leading number. integer(2) truncates 2.5 to 2.
    EXPECT_EQ(args.number(1, 0), 300);
    EXPECT_EQ(args.number(4, -1), -1);
    EXPECT_EQ(args.integer(2, 0), 2);
    EXPECT_TRUE(args.boolean(3, false));
    // Index 9 is past the end, so the default true is returned; args[20] is an empty Value.
    EXPECT_TRUE(args.boolean(9, true));
    EXPECT_EQ(args[20], Value());
    EXPECT_EQ(args.options(5).string("k"), "v");
    // options on a non-dictionary gives empty options, whose reads return their defaults.
    EXPECT_FALSE(args.options(1).isDictionary());
    EXPECT_EQ(args.options(1).number("k", 4), 4);
}

TEST(CallArguments, StrictReadsTakeNumbersOnlyAndIdentifiersNoBooleans)
{
    auto method = TGMethod::create({ 3, 2.9, true, "1", "yes", Value(), "p7", Value::array({}) }, "frame");
    CallArguments args(*method);

    // strictInteger truncates 2.9 to 2 and reads true as 1, but refuses the string "1".
    EXPECT_EQ(args.strictInteger(0), 3);
    EXPECT_EQ(args.strictInteger(1), 2);
    EXPECT_EQ(args.strictInteger(2), 1);
    EXPECT_EQ(args.strictInteger(3), std::nullopt);
    // strictBoolean accepts the number 3 as true, but refuses strings and null.
    EXPECT_EQ(args.strictBoolean(0), true);
    EXPECT_EQ(args.strictBoolean(2), true);
    EXPECT_EQ(args.strictBoolean(3), std::nullopt);
    EXPECT_EQ(args.strictBoolean(4), std::nullopt);
    EXPECT_EQ(args.strictBoolean(5), std::nullopt);

    // Numbers print as text ("2.9"); booleans, null, arrays and an out-of-range index give none.
    EXPECT_EQ(args.identifier(0), "3");
    EXPECT_EQ(args.identifier(1), "2.9");
    EXPECT_EQ(args.identifier(6), "p7");
    EXPECT_EQ(args.identifier(2), std::nullopt);
    EXPECT_EQ(args.identifier(5), std::nullopt);
    EXPECT_EQ(args.identifier(7), std::nullopt);
    EXPECT_EQ(args.identifier(20), std::nullopt);
}

TEST(CallArguments, ACallWithoutAnArrayReadsAsEmptyAndSaysSo)
{
    auto method = TGMethod::withoutArguments("frame");
    CallArguments args(*method);

    // passed() tells a call without an array apart from one with an empty array; callbackId()
    // reads "".
    EXPECT_FALSE(args.passed());
    EXPECT_EQ(args.count(), 0u);
    EXPECT_EQ(args.callbackId(), "");
    EXPECT_FALSE(CallArguments(Value("not an array")).has(0));
}

TEST(CallArguments, ANestedParameterArrayReadsAsArgumentsOfItsOwn)
{
    Value const call = Value::array({ "Player", Value::array({ "p1", "play", Value::array({ 1 }) }) });
    // array(1) reads the nested array as arguments of its own; array(0) on a string gives empty
    // arguments.
    CallArguments P = CallArguments(call).array(1);

    EXPECT_EQ(P.count(), 3u);
    EXPECT_EQ(P.string(0), "p1");
    EXPECT_EQ(P.array(2).integer(0, 0), 1);
    EXPECT_FALSE(CallArguments(call).array(0).has(0));
}

TEST(ScriptOptions, KeyedReadsConvertAsTheParamHelperDoes)
{
    Value const dictionary = Value::dictionary({ { "quality", "80" }, { "loop", "YES" }, { "name", 3 }, { "count", -2 },
        { "inner", Value::dictionary({ { "x", 1 } }) }, { "list", "[1,2]" } });
    ScriptOptions options(dictionary);

    EXPECT_TRUE(options.has("quality"));
    EXPECT_FALSE(options.has("missing"));
    // "80" converts to a number, and "YES" reads as true.
    EXPECT_EQ(options.number("quality", 0), 80);
    EXPECT_EQ(options.integer("quality", 0), 80);
    EXPECT_TRUE(options.boolean("loop", false));
    // string() refuses the number 3, while text() gives "3".
    EXPECT_EQ(options.string("name"), std::nullopt);
    EXPECT_EQ(options.text("name"), "3");
    EXPECT_EQ(options.text("missing", "d"), "d");
    // -2 is refused as a count, so the default 5 is returned.
    EXPECT_EQ(options.count("count", 5), 5u);
    EXPECT_EQ(options.options("inner").integer("x", 0), 1);
    // json parses a string value; a non-string value gives an empty Value.
    EXPECT_EQ(options.json("list"), Value::array({ 1, 2 }));
    EXPECT_EQ(options.json("name"), Value());
}

TEST(ScriptOptions, KeyedStrictReadsAndIdentifiers)
{
    Value const dictionary = Value::dictionary({ { "on", 0 }, { "text", "true" }, { "id", 12 }, { "flag", false } });
    ScriptOptions options(dictionary);

    // A strict boolean accepts 0 as false, but not the string "true".
    EXPECT_EQ(options.strictBoolean("on"), false);
    EXPECT_EQ(options.strictBoolean("text"), std::nullopt);
    EXPECT_EQ(options.strictBoolean("missing"), std::nullopt);
    EXPECT_EQ(options.identifier("id"), "12");
    // The string "true" is an identifier; the boolean false is not.
    EXPECT_EQ(options.identifier("text"), "true");
    EXPECT_EQ(options.identifier("flag"), std::nullopt);
}

TEST(ScriptOptions, ARectIsReadAgainstItsReferenceOrIsNone)
{
    // Percentages are taken of the reference size: "50%" of width 200 is 100, and "25%" is a left
    // of 50. The second case shows that a missing width fills the rest (200 − 50 = 150) and a
    // missing height takes all 100. "10pt" and a non-dictionary give none.
    CGSize const reference { 200, 100 };
    struct Case {
        Value rect;
        std::optional<CGRect> expected;
    };
    Case const cases[] = {
        { Value::dictionary({ { "left", 10 }, { "top", "20px" }, { "width", "50%" }, { "height", 30 } }), CGRect { { 10, 20 }, { 100, 30 } } },
        { Value::dictionary({ { "left", "25%" } }), CGRect { { 50, 0 }, { 150, 100 } } },
        { Value::dictionary({ { "left", "10pt" } }), std::nullopt },
        { Value("0,0,10,10"), std::nullopt },
        { Value(), std::nullopt },
    };
    for (auto const& test : cases) {
        Value const dictionary = Value::dictionary({ { "clip", test.rect } });
        EXPECT_EQ(ScriptOptions(dictionary).rect("clip", reference), test.expected) << testing::PrintToString(test.rect);
    }
}

}
