// Values crossing between a page's heap and native code for synchronous calls, against the JSON
// text they crossed as before: what a page passes must read as parseJson of its JSON.stringify
// text, page code run on the way included, and what it gets back must be what JSON.parse makes
// of writeJson's text, down to property attributes, -0 and lone surrogates.

#include "platform/foundation/json.h"
#include "runtime/web/script_text.h"
#include "runtime/web/script_values.h"
#include "tests/platform/foundation/value_printer.h"

#include <duktape.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using foundation::Value;

// The heap's own comparison: same types, prototypes, own property names in order, attributes,
// and values (Object.is for everything that is not an object).
constexpr char kSame[] = R"JS(
function same(a, b) {
    if (typeof a !== typeof b)
        return false;
    if (a === null || typeof a !== 'object')
        return Object.is(a, b);
    if (Object.getPrototypeOf(a) !== Object.getPrototypeOf(b) || Array.isArray(a) !== Array.isArray(b))
        return false;
    var ka = Object.getOwnPropertyNames(a), kb = Object.getOwnPropertyNames(b);
    if (ka.length !== kb.length)
        return false;
    for (var i = 0; i < ka.length; i++) {
        var da = Object.getOwnPropertyDescriptor(a, ka[i]), db = Object.getOwnPropertyDescriptor(b, kb[i]);
        if (ka[i] !== kb[i] || da.writable !== db.writable || da.enumerable !== db.enumerable
            || da.configurable !== db.configurable || !same(da.value, db.value))
            return false;
    }
    return true;
}
var calls = 0;
)JS";

// A read of the value on top: a value, or the message of what was thrown.
struct Read {
    // Empty when the read threw; error then holds the thrown value's string form.
    std::optional<Value> value;
    std::string error;
};

void PrintTo(Read const& read, std::ostream* out)
{
    *out << (read.value ? foundation::writeJson(*read.value) : "thrown: " + read.error);
}

// Two values match only if they compare equal and also write the same JSON text. Two failed reads
// match when their messages do, and a value never matches a failure.
bool operator==(Read const& a, Read const& b)
{
    if (a.value && b.value)
        return *a.value == *b.value && foundation::writeJson(*a.value) == foundation::writeJson(*b.value);
    return !a.value && !b.value && a.error == b.error;
}

// Run under duk_safe_call, so a throw while encoding, such as a cycle or a throwing toJSON, lands
// on the stack as the error. The result replaces the argument on top.
duk_ret_t encodeTop(duk_context* ctx, void*)
{
    duk_json_encode(ctx, -1);
    return 1;
}

duk_ret_t decodeTop(duk_context* ctx, void*)
{
    duk_json_decode(ctx, -1);
    return 1;
}

// Each test gets a fresh heap, created at member initialisation before the constructor installs
// same and the global calls counter.
class ScriptValues : public ::testing::Test {
protected:
    ScriptValues()
    {
        if (duk_peval_string_noresult(ctx, kSame) != 0)
            ADD_FAILURE() << "the comparison does not compile";
    }
    ~ScriptValues() override { duk_destroy_heap(ctx); }

    // Evaluates the expression, leaving its value on top.
    void push(std::string const& expression)
    {
        // Success and failure both leave one value on top, so callers can always pop once.
        if (duk_peval_lstring(ctx, expression.data(), expression.size()) != 0)
            ADD_FAILURE() << expression << ": " << duk_safe_to_string(ctx, -1);
    }

    std::string topError()
    {
        std::string message = duk_safe_to_string(ctx, -1);
        duk_pop(ctx);
        return message;
    }

    // The way arguments crossed before: JSON.stringify in the page, then parseJson of the text.
    Read throughText()
    {
        // Anything but an array reads as a null Value. The same must come from the direct read for
        // bare values and array-like objects.
        if (!duk_is_array(ctx, -1))
            return { Value(), {} };
        // encodeTop consumes what it is given, so a copy goes in and the original stays below for
        // the caller.
        duk_dup_top(ctx);
        if (duk_safe_call(ctx, encodeTop, nullptr, 1, 1) != 0)
            return { std::nullopt, topError() };
        duk_size_t length = 0;
        char const* text = duk_get_lstring(ctx, -1, &length);
        // The encoded text is in heap form and is converted before parsing. No text, as when a
        // toJSON answers undefined, reads as null. So does text that parseJson refuses.
        auto parsed = text ? foundation::parseJson(runtime::utf8FromScriptText(std::string_view(text, length))) : foundation::ErrorOr<Value>(Value());
        duk_pop(ctx);
        return { parsed ? std::move(parsed).value() : Value(), {} };
    }

    Read directly()
    {
        // On failure the test takes the top of the stack as the thrown value and pops it.
        auto read = runtime::readScriptArguments(ctx, duk_get_top_index(ctx));
        if (!read)
            return { std::nullopt, topError() };
        return { std::move(*read), {} };
    }

    int calls()
    {
        // Reads the page's counter, then resets it to 0, so each read counts only the page code it
        // ran.
        duk_get_global_string(ctx, "calls");
        int const count = duk_get_int(ctx, -1);
        duk_pop(ctx);
        duk_push_int(ctx, 0);
        duk_put_global_string(ctx, "calls");
        return count;
    }

    // Evaluates the expression twice, reading one value each way; the page's code runs as often.
    void expectArgumentsReadAsTheirText(std::string const& expression)
    {
        // The expression is evaluated afresh for each way of reading, because reading can run page
        // code that changes the value. Equal reads with an unequal calls count still fail.
        push(expression);
        Read const expected = throughText();
        duk_pop(ctx);
        int const expectedCalls = calls();
        push(expression);
        Read const read = directly();
        duk_pop(ctx);
        EXPECT_EQ(read, expected) << expression;
        EXPECT_EQ(calls(), expectedCalls) << expression;
    }

    // Pushes the value both ways and compares them in the heap.
    void expectAnswerAsItsText(Value const& value)
    {
        // Expected side: writeJson's text in heap form, decoded by JSON.parse under a safe call,
        // leaving same, then the decoded value or its error.
        std::string const text = runtime::scriptTextFromUtf8(foundation::writeJson(value));
        duk_get_global_string(ctx, "same");
        duk_push_lstring(ctx, text.data(), text.size());
        bool const expectedThrows = duk_safe_call(ctx, decodeTop, nullptr, 1, 1) != 0;
        std::string const expectedError = expectedThrows ? duk_safe_to_string(ctx, -1) : "";
        // pushScriptValue must fail exactly when JSON.parse throws. A failure leaves its error on
        // top, compared by message before all three values are popped.
        bool const pushed = runtime::pushScriptValue(ctx, value);
        ASSERT_EQ(pushed, !expectedThrows) << foundation::writeJson(value);
        if (!pushed) {
            EXPECT_EQ(std::string(duk_safe_to_string(ctx, -1)), expectedError);
            duk_pop_3(ctx);
            return;
        }
        // Calls same(decoded, pushed), which must answer true.
        ASSERT_EQ(duk_pcall(ctx, 2), 0) << duk_safe_to_string(ctx, -1);
        EXPECT_TRUE(duk_get_boolean(ctx, -1)) << foundation::writeJson(value).substr(0, 300);
        duk_pop(ctx);
    }

    duk_context* ctx = duk_create_heap_default();
};

std::string nested(int arrays, std::string const& innermost)
{
    // For example, nested(2, "'x'") evaluates to [['x']].
    return "(function () { var d = " + innermost + "; for (var i = 0; i < " + std::to_string(arrays) + "; i++) d = [d]; return d; })()";
}

TEST_F(ScriptValues, PlainArgumentsReadAsTheirText)
{
    // The cases cover holes and sparse arrays, lone and doubled surrogate halves, symbols, an
    // array-like object that is not an array, and bare values.
    for (char const* expression : {
             "[]",
             "[1, 2.5, -0, true, false, null, undefined, 'x']",
             "[[1, [2, [3]]], [], [[]], [1,,3], new Array(3)]",
             "['', 'plain', '\\u00e9', '\\u2028\\u2029', '\\u0000\\u001f\"\\\\', '\\ud83d\\ude00', 'x\\ud800y', '\\udc00', '\\ud800\\ud800\\udc00']",
             "[Symbol('q'), Object(Symbol('q'))]",
             "({length: 1, 0: 'not an array'})", "'text'", "5", "undefined", "null",
         })
        expectArgumentsReadAsTheirText(expression);
}

TEST_F(ScriptValues, NumbersReadAsTheirShortestDigits)
{
    // Integers around 2^53, 2^63 and 2^64, the switch to exponent notation at 1e21, subnormals,
    // and NaN and the infinities.
    expectArgumentsReadAsTheirText("[9007199254740991, 9007199254740992, 9007199254740993, -9007199254740993, 4611686018427387904, "
                                   "9223372036854775807, 9223372036854775808, -9223372036854775808, -9223372036854777856, "
                                   "18446744073709551615, 18446744073709551616, 1e20, 99999999999999990000, 1e21, 123456789012345680000, "
                                   "0.1, 1 / 3, 5e-324, 2e-7, 1.5e300, 1.7976931348623157e308, NaN, Infinity, -Infinity]");

    // Seed 18 keeps the list the same on every run. Some entries are raw bit patterns, some are
    // 53-bit integers scaled by up to 2^79, and some are shifted signed 64-bit values. Non-finite
    // results are dropped, and %.17g writes enough digits to give back each double.
    std::mt19937_64 bits(18);
    std::string list = "[";
    for (int i = 0; i < 400; ++i) {
        double number = std::bit_cast<double>(bits());
        if (i % 4 == 1)
            number = std::ldexp(static_cast<double>(bits() >> 11), static_cast<int>(bits() % 80));
        if (i % 4 == 2)
            number = static_cast<double>(static_cast<std::int64_t>(bits()) >> (bits() % 64));
        if (!std::isfinite(number))
            continue;
        char digits[40];
        std::snprintf(digits, sizeof digits, "%.17g", number);
        list += std::string(list.size() > 1 ? "," : "") + digits;
    }
    expectArgumentsReadAsTheirText(list + "]");
}

TEST_F(ScriptValues, StringsTheHeapHoldsIllFormedReadAsTheirText)
{
    // Pushes the bytes unchanged with duk_push_lstring, so the heap holds sequences that the
    // page's own string code would not produce, including an embedded NUL.
    auto const rawList = [&](std::vector<std::string> const& strings) {
        duk_push_array(ctx);
        for (std::size_t i = 0; i < strings.size(); ++i) {
            duk_push_lstring(ctx, strings[i].data(), strings[i].size());
            duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
        }
    };
    std::vector<std::string> const strings = { "\xF0\x9F\x98\x80", "a\xC0\x80z", "a\xE0\xA0", "A\xED", "\xF4\x90\x80\x80", "x\xF8y",
        "a\x80z", "\xFFhidden", "\x82internal", "\xED\xA0\xBD\xED\xB8\x80", "\xED\xB0\x80", std::string("nul\0byte", 8) };
    for (auto const& string : strings) {
        // Each odd string is paired with "after", so the read of the element that follows it is
        // checked too.
        rawList({ string, "after" });
        Read const expected = throughText();
        Read const read = directly();
        // Neither read pops the list, so it is popped here once both are done.
        duk_pop(ctx);
        EXPECT_EQ(read, expected) << ::testing::PrintToString(string);
    }
}

TEST_F(ScriptValues, ObjectsAndOtherValuesReadAsTheirText)
{
    // Covers key order with integer-like keys, __proto__ as an own key, wrapper objects, dates,
    // regular expressions, errors, changed or null prototypes, functions, buffers and typed
    // arrays, and an arguments object.
    for (char const* expression : {
             "[{a: 1, b: [2, {c: 'd'}]}, {b: 1, 2: 1, a: 1, 1: 1}, JSON.parse('{\"__proto__\": 1}')]",
             "[new Date(0), /x/g, new Error('e'), new Number(3), new String('s'), new Boolean(false)]",
             "[Object.setPrototypeOf(new Number(5), Object.prototype), Object.setPrototypeOf([1, 2], null), Object.create(null)]",
             "[function () {}, Math.max, [function () {}]]",
             "[Uint8Array.allocPlain(2), new Uint8Array([1, 2]), new ArrayBuffer(2), new DataView(new ArrayBuffer(1))]",
             "[(function () { return arguments; })(1, 'two')]",
         })
        expectArgumentsReadAsTheirText(expression);
}

TEST_F(ScriptValues, PageCodeRunsAsOftenAndInTheSameOrder)
{
    // Every case runs page code: toJSON, getters or proxy traps, counted through calls. Values
    // that embed calls, such as [key, calls], {x: calls} or a getter's answer, make the order of
    // the runs visible in what is read.
    for (char const* expression : {
             "[{toJSON: function (key) { calls++; return 'key ' + key; }}, {toJSON: function () { calls++; }}]",
             "(function () { var a = [1]; a.toJSON = function (key) { calls++; return [key, calls]; }; return [0, a]; })()",
             "(function () { var a = [1]; a.toJSON = function () { calls++; return {x: calls}; }; return a; })()",
             "(function () { var a = [1]; a.toJSON = function () { calls++; }; return a; })()",
             "(function () { var a = [1, 2]; Object.defineProperty(a, 0, {get: function () { calls++; return calls; }, enumerable: true}); return [a, a]; })()",
             "(function () { var p = {}; Object.defineProperty(p, 3, {get: function () { calls++; return 'proto'; }}); var a = [1]; a.length = 5; Object.setPrototypeOf(a, p); return a; })()",
             "[new Proxy([1, [2]], {get: function (t, k) { calls++; return t[k]; }})]",
             "new Proxy([1, 2], {get: function (t, k) { calls++; return k === 'length' ? 3 : t[k]; }})",
             "(function () { var p = new Proxy([7], {}); Object.setPrototypeOf(p, Array.prototype); return [p]; })()",
             "[new Proxy({a: 1}, {get: function (t, k) { calls++; return t[k]; }})]",
         })
        expectArgumentsReadAsTheirText(expression);
}

TEST_F(ScriptValues, WhatThrowsWhileReadingThrowsTheSameError)
{
    // Cycles make JSON.stringify throw, as do the getters and toJSON shown here. The direct read
    // must fail with the same message and the same calls count.
    for (char const* expression : {
             "(function () { var a = []; a.push(a); return a; })()",
             "(function () { var a = [1]; a.push({a: a}); return a; })()",
             "(function () { var a = [1, 2]; Object.defineProperty(a, 1, {get: function () { calls++; throw new Error('no ' + calls); }}); return a; })()",
             "[{toJSON: function () { throw new TypeError('refused'); }}]",
             "(function () { var a = [1]; a.toJSON = function () { throw new RangeError('top'); }; return a; })()",
         })
        expectArgumentsReadAsTheirText(expression);
}

TEST_F(ScriptValues, DepthsParseJsonRefusesReadAsNull)
{
    // The depths straddle the depth at which parseJson starts refusing. The innermost value varies
    // between a string and an object holding an array.
    for (int arrays : { 511, 512, 513, 600, 1100 }) {
        expectArgumentsReadAsTheirText(nested(arrays, "'x'"));
        expectArgumentsReadAsTheirText(nested(arrays, "{a: [1]}"));
    }
}

TEST_F(ScriptValues, AnswersAreWhatJsonParseMakesOfTheirText)
{
    std::string const fourBytes = "\xF0\x9F\x98\x80";
    for (Value const& value : {
             // Covers the int64 extremes, 2^53 + 1 (which no double holds exactly), -0, NaN and
             // the infinities, NUL and ill-formed UTF-8 in strings and keys, and byte arrays.
             // Object keys include __proto__, length, integer-like names and the empty key.
             Value(), Value(true), Value(false), Value(0), Value(-1), Value(INT64_MAX), Value(INT64_MIN), Value((std::int64_t(1) << 53) + 1),
             Value(0.5), Value(-0.0), Value(1e300), Value(5e-324), Value(std::numeric_limits<double>::quiet_NaN()),
             Value(std::numeric_limits<double>::infinity()), Value(-std::numeric_limits<double>::infinity()),
             Value(""), Value("text"), Value("a\"b\\c\n\u2028\u2029"), Value(std::string("nul\0byte", 8)), Value("x" + fourBytes + "y"),
             Value("\xFF"), Value("a\xC0\x80z"), Value("a\xED\xA0\x80z"), Value(Value::Bytes { 'o', 'k' }), Value(Value::Bytes { 0xFF, 'x' }),
             Value::array({ 1, "two", Value::array({}), Value::dictionary({}), nullptr }),
             Value::dictionary({ { "__proto__", 1 }, { "b", 2 }, { "10", 3 }, { "1", 4 }, { "length", 5 }, { fourBytes, 6 }, { "", 7 } }),
             Value::dictionary({ { "bad\xFF", 1 } }),
             Value::dictionary({ { "type", "basic" }, { "value", 1234567 } }),
         })
        expectAnswerAsItsText(value);
}

TEST_F(ScriptValues, AnswerNumbersAreWhatTheirDigitsRead)
{
    // Seed 7 keeps the list the same on every run: raw double patterns at odd i, shifted signed
    // integers at even i.
    std::mt19937_64 bits(7);
    Value::Array numbers;
    for (int i = 0; i < 2000; ++i) {
        std::uint64_t const pattern = bits();
        numbers.emplace_back(i % 2 ? Value(std::bit_cast<double>(pattern)) : Value(static_cast<std::int64_t>(pattern) >> (pattern % 64)));
    }
    expectAnswerAsItsText(Value(std::move(numbers)));
}

TEST_F(ScriptValues, DeepAnswersAreWhatJsonParseMakesOfTheirText)
{
    for (int depth : { 511, 512, 513, 999, 1000, 1100 }) {
        Value value("x");
        for (int i = 0; i < depth; ++i)
            value = i % 2 ? Value(Value::Array { std::move(value) }) : Value::dictionary({ { "d", std::move(value) } });
        expectAnswerAsItsText(value);
    }
}

TEST_F(ScriptValues, ASetterOfThePageDoesNotRunForAnAnswer)
{
    // Installs counting setters on Array.prototype index 0 and on Object.prototype's k. JSON.parse
    // defines own properties rather than assigning them, so the pushed answer must not trigger
    // either setter.
    push("Object.defineProperty(Array.prototype, 0, {set: function () { calls++; }, configurable: true});"
         "Object.defineProperty(Object.prototype, 'k', {set: function () { calls++; }, configurable: true});");
    duk_pop(ctx);

    expectAnswerAsItsText(Value::array({ Value::dictionary({ { "k", 1 } }) }));

    EXPECT_EQ(calls(), 0);
}

}
