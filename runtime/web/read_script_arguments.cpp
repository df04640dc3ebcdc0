#include "runtime/web/script_values.h"

#include "platform/foundation/json.h"
#include "runtime/web/script_text.h"

#include <duktape.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

using foundation::Value;

namespace {

// No C++ object lives across a call into the heap below: a script error would unwind it with
// longjmp. Each native step is a function of its own whose objects are gone when it returns.
//
// The walk does what JSON.stringify does, in its order, for arrays and what they hold: it reads
// each element (running the page's getters) and asks each array for toJSON. Whatever else is
// not plain data goes to the engine's own JSON.stringify, as the element of a holder without a
// prototype, so parseJson reads the element's text as it would read it within the whole text.
// Two rare cases cost page code a second run: an array with a toJSON goes there too (which asks
// it once more), and a walk that gets deeper than parseJson reads starts over as the whole text.

void assignText(Value& out, char const* text, duk_size_t length)
{
    out = Value(utf8FromScriptText(std::string_view(text, length)));
}

// What parseJson makes of text the heap wrote; false when it refuses it.
bool assignParsed(Value& out, char const* text, duk_size_t length)
{
    auto parsed = foundation::parseJson(utf8FromScriptText(std::string_view(text ? text : "", length)));
    if (!parsed)
        return false;
    out = std::move(parsed).value();
    return true;
}

std::size_t depthOf(Value const& value)
{
    std::size_t deepest = 0;
    if (value.isArray()) {
        for (auto const& item : value.asArray())
            deepest = std::max(deepest, depthOf(item));
        return deepest + 1;
    }
    if (value.isDictionary()) {
        for (auto const& [key, item] : value.asDictionary())
            deepest = std::max(deepest, depthOf(item));
        return deepest + 1;
    }
    return 0;
}

// The element `index` from its holder's text ({"index": ...}, or {} when it wrote nothing,
// which an array writes as null); false when parseJson would refuse it `depth` containers deep.
bool assignMember(Value& out, char const* text, duk_size_t length, duk_uarridx_t index, std::size_t depth)
{
    Value holder;
    if (!assignParsed(holder, text, length))
        return false;
    Value* member = holder.mutableDictionary().find(std::to_string(index));
    out = member ? std::move(*member) : Value();
    return depth + depthOf(out) <= foundation::kJsonMaxDepth;
}

// JSON.stringify writes a number as its shortest digits, which parseJson reads as an integer
// when they are one and fit.
void assignNumber(duk_hthread* ctx, double number, Value& out)
{
    bool const integral = std::isfinite(number) && number == std::trunc(number);
    if (!std::isfinite(number)) {
        out = Value();
    } else if (integral && std::fabs(number) < 0x1p53) {
        out = Value(static_cast<std::int64_t>(number));
    } else if (!integral || std::fabs(number) >= 1e21) {
        out = Value(number);
    } else {
        // Digits padded with zeros, which need not be the number's value.
        duk_push_number(ctx, number);
        duk_size_t length = 0;
        char const* digits = duk_to_lstring(ctx, -1, &length);
        assignParsed(out, digits, length);
        duk_pop(ctx);
    }
}

// Hands the element `index` on top of the stack, `depth` containers deep, to JSON.stringify.
bool readThroughText(duk_hthread* ctx, duk_uarridx_t index, std::size_t depth, Value& out)
{
    duk_push_bare_object(ctx);
    duk_dup(ctx, -2);
    duk_put_prop_index(ctx, -2, index);
    duk_json_encode(ctx, -1);
    duk_size_t length = 0;
    char const* text = duk_get_lstring(ctx, -1, &length);
    bool const read = assignMember(out, text, length, index, depth);
    duk_pop(ctx);
    return read;
}

// toJSON as JSON.stringify asks an object for it.
bool hasToJSON(duk_hthread* ctx)
{
    duk_get_prop_literal(ctx, -1, "toJSON");
    bool const callable = duk_is_callable(ctx, -1);
    duk_pop(ctx);
    return callable;
}

bool readArray(duk_hthread* ctx, std::size_t level, Value& out);

// Reads the element `index` on top of the stack, `depth` containers deep, and pops it. False
// when the whole text must decide.
bool readElement(duk_hthread* ctx, duk_uarridx_t index, std::size_t depth, Value& out)
{
    bool read = true;
    switch (duk_get_type(ctx, -1)) {
    case DUK_TYPE_UNDEFINED:
    case DUK_TYPE_NULL:
        break;
    case DUK_TYPE_BOOLEAN:
        out = Value(static_cast<bool>(duk_get_boolean(ctx, -1)));
        break;
    case DUK_TYPE_NUMBER:
        assignNumber(ctx, duk_get_number(ctx, -1), out);
        break;
    case DUK_TYPE_STRING: {
        // A symbol is written as null in an array.
        if (duk_is_symbol(ctx, -1))
            break;
        duk_size_t length = 0;
        char const* text = duk_get_lstring(ctx, -1, &length);
        // JSON.stringify rewrites ill-formed sequences in ways of its own.
        if (isWellFormedScriptText(std::string_view(text, length)))
            assignText(out, text, length);
        else
            read = readThroughText(ctx, index, depth, out);
        break;
    }
    case DUK_TYPE_OBJECT:
        if (duk_is_array(ctx, -1) && !hasToJSON(ctx))
            read = readArray(ctx, depth + 1, out);
        else
            read = readThroughText(ctx, index, depth, out);
        break;
    default:
        read = readThroughText(ctx, index, depth, out);
        break;
    }
    duk_pop(ctx);
    return read;
}

// Reads the array on top of the stack, itself `level` containers deep.
bool readArray(duk_hthread* ctx, std::size_t level, Value& out)
{
    if (level > foundation::kJsonMaxDepth)
        return false;
    duk_require_stack(ctx, 4);
    duk_idx_t const array = duk_get_top_index(ctx);
    duk_size_t const length = duk_get_length(ctx, array);
    Value::Array& items = out.mutableArray();
    items.reserve(std::min<duk_size_t>(length, 1024));
    for (duk_uarridx_t index = 0; index < length; ++index) {
        duk_get_prop_index(ctx, array, index);
        items.emplace_back();
        if (!readElement(ctx, index, level, items.back()))
            return false;
    }
    return true;
}

struct ArgumentsRead {
    Value* out;
    // The walk gave up, so the whole text decides.
    bool wholeText { false };
};

duk_ret_t readArguments(duk_hthread* ctx, void* udata)
{
    auto& read = *static_cast<ArgumentsRead*>(udata);
    // JSON.stringify asks the arguments themselves for toJSON as well.
    read.wholeText = hasToJSON(ctx) || !readArray(ctx, 1, *read.out);
    return 0;
}

// Protected calls share the caller's frame: their argument is the top, not index 0.
duk_ret_t encodeArguments(duk_hthread* ctx, void*)
{
    duk_json_encode(ctx, -1);
    return 1;
}

}

std::optional<Value> readScriptArguments(duk_hthread* ctx, int index)
{
    if (!duk_is_array(ctx, index))
        return Value();
    Value arguments;
    ArgumentsRead read { &arguments };
    duk_dup(ctx, index);
    if (duk_safe_call(ctx, readArguments, &read, 1, 1) != DUK_EXEC_SUCCESS)
        return std::nullopt;
    duk_pop(ctx);
    if (!read.wholeText)
        return arguments;

    duk_dup(ctx, index);
    if (duk_safe_call(ctx, encodeArguments, nullptr, 1, 1) != DUK_EXEC_SUCCESS)
        return std::nullopt;
    // Null when there is no text (a toJSON that answers undefined) or parseJson refuses it.
    Value whole;
    if (duk_is_string(ctx, -1)) {
        duk_size_t length = 0;
        char const* text = duk_get_lstring(ctx, -1, &length);
        assignParsed(whole, text, length);
    }
    duk_pop(ctx);
    return whole;
}

}
