#include "runtime/web/script_values.h"

#include "platform/foundation/json.h"
#include "platform/foundation/utf8.h"
#include "runtime/web/script_text.h"

#include <duktape.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace runtime {

using foundation::Value;

namespace {

// No C++ object lives across a call into the heap below (strings converted for it wait in a
// buffer of the caller's): a script error would unwind it with longjmp. Containers deeper than
// parseJson reads go the text way, which then decides, as JSON.parse does for very deep text.

constexpr duk_uint_t kDefineFlags = DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WEC;

// False for ill-formed UTF-8, which writeJson replaces in ways of its own.
bool pushString(duk_hthread* ctx, std::string_view utf8, std::string& scratch)
{
    if (isScriptText(utf8)) {
        duk_push_lstring(ctx, utf8.data(), utf8.size());
        return true;
    }
    if (!foundation::isValidUtf8(utf8))
        return false;
    scratch = scriptTextFromUtf8(utf8);
    duk_push_lstring(ctx, scratch.data(), scratch.size());
    return true;
}

// JSON.parse rounds the digits of an integer beyond 2^53 that lies halfway between two doubles
// away from zero, where a conversion would round it to even: such integers take its way.
void pushInteger(duk_hthread* ctx, std::int64_t integer)
{
    constexpr std::int64_t kExact = std::int64_t(1) << 53;
    if (integer >= -kExact && integer <= kExact) {
        duk_push_number(ctx, static_cast<double>(integer));
        return;
    }
    char digits[24];
    auto const written = std::to_chars(std::begin(digits), std::end(digits), integer);
    duk_push_lstring(ctx, digits, static_cast<duk_size_t>(written.ptr - digits));
    duk_to_number(ctx, -1);
}

// Pushes the value, itself within `level` containers; false when only the text gives it
// exactly (what was pushed of it is then dropped).
bool pushValue(duk_hthread* ctx, Value const& value, std::size_t level, std::string& scratch)
{
    switch (value.type()) {
    case Value::Type::Null:
        duk_push_null(ctx);
        return true;
    case Value::Type::Bool:
        duk_push_boolean(ctx, value.asBool());
        return true;
    case Value::Type::Int:
        pushInteger(ctx, value.asInt());
        return true;
    case Value::Type::Double:
        // writeJson writes NaN and the infinities as null.
        if (std::isfinite(value.asDouble()))
            duk_push_number(ctx, value.asDouble());
        else
            duk_push_null(ctx);
        return true;
    case Value::Type::String:
        return pushString(ctx, value.asString(), scratch);
    case Value::Type::Bytes: {
        auto const& bytes = value.asBytes();
        return pushString(ctx, std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()), scratch);
    }
    case Value::Type::Array: {
        if (level + 1 > foundation::kJsonMaxDepth)
            return false;
        duk_require_stack(ctx, 4);
        duk_push_array(ctx);
        duk_uarridx_t index = 0;
        // Defined, as JSON.parse makes them, so no setter of the page runs.
        for (auto const& item : value.asArray()) {
            duk_push_uint(ctx, index++);
            if (!pushValue(ctx, item, level + 1, scratch))
                return false;
            duk_def_prop(ctx, -3, kDefineFlags);
        }
        return true;
    }
    case Value::Type::Dictionary: {
        if (level + 1 > foundation::kJsonMaxDepth)
            return false;
        duk_require_stack(ctx, 4);
        duk_push_object(ctx);
        for (auto const& [key, item] : value.asDictionary()) {
            if (!pushString(ctx, key, scratch) || !pushValue(ctx, item, level + 1, scratch))
                return false;
            duk_def_prop(ctx, -3, kDefineFlags);
        }
        return true;
    }
    }
    return false;
}

struct ValuePush {
    Value const* value;
    std::string scratch;
    // The value needs its text.
    bool throughText { false };
};

duk_ret_t pushDirectly(duk_hthread* ctx, void* udata)
{
    auto& push = *static_cast<ValuePush*>(udata);
    push.throughText = !pushValue(ctx, *push.value, 0, push.scratch);
    if (push.throughText)
        duk_push_undefined(ctx);
    return 1;
}

duk_ret_t pushThroughText(duk_hthread* ctx, void* udata)
{
    auto const& text = *static_cast<std::string const*>(udata);
    duk_push_lstring(ctx, text.data(), text.size());
    duk_json_decode(ctx, -1);
    return 1;
}

}

bool pushScriptValue(duk_hthread* ctx, Value const& value)
{
    ValuePush push { &value, {} };
    if (duk_safe_call(ctx, pushDirectly, &push, 0, 1) != DUK_EXEC_SUCCESS)
        return false;
    if (!push.throughText)
        return true;
    duk_pop(ctx);
    std::string const text = scriptTextFromUtf8(foundation::writeJson(value));
    return duk_safe_call(ctx, pushThroughText, const_cast<std::string*>(&text), 0, 1) == DUK_EXEC_SUCCESS;
}

}
