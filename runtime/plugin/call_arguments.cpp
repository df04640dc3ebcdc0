/*
 * ScriptOptions reads values by key from a dictionary value, and CallArguments reads them by
 * position from an array value. Each offers lenient readers that pass the value and a fallback to
 * TGPluginParamHelper, and strict readers that answer none unless the value already has the
 * expected kind. Both share the same strict helpers, so a key and a position read the same way.
 * identifier differs from text only in refusing booleans.
 */
#include "runtime/plugin/call_arguments.h"

#include "runtime/arguments/tg_plugin_param_helper.h"
#include "runtime/pluginhost/tg_method.h"

namespace runtime {

namespace {

// Only a real string counts; a number such as 5 gives none rather than "5".
std::optional<std::string> stringOf(foundation::Value const& value)
{
    return value.isString() ? std::optional(value.asString()) : std::nullopt;
}

std::optional<std::int64_t> strictIntegerOf(foundation::Value const& value)
{
    // Only a number counts; a numeric string such as "5" gives none.
    return value.isNumber() ? std::optional(value.asInt()) : std::nullopt;
}

std::optional<bool> strictBooleanOf(foundation::Value const& value)
{
    return value.isNumber() ? std::optional(value.asBool()) : std::nullopt;
}

std::optional<std::string> identifierOf(foundation::Value const& value)
{
    // A boolean gives none here instead of whatever text the helper would make of it; any other
    // value goes to the helper.
    return value.isBool() ? std::nullopt : TGPluginParamHelper::getStringValue(value);
}

}

ScriptOptions::ScriptOptions(foundation::Value const& dictionary)
    : m_value(dictionary)
{
}

// True for any value under the key, and false when the options are not a dictionary.
bool ScriptOptions::has(std::string_view key) const { return isDictionary() && m_value.asDictionary().contains(key); }

std::optional<std::string> ScriptOptions::string(std::string_view key) const { return stringOf(m_value[key]); }

std::optional<std::string> ScriptOptions::text(std::string_view key, std::optional<std::string> fallback) const
{
    return TGPluginParamHelper::getStringValueInDict(m_value, key, std::move(fallback));
}

double ScriptOptions::number(std::string_view key, double fallback) const
{
    return TGPluginParamHelper::getFloatValueInDict(m_value, key, fallback);
}

std::int64_t ScriptOptions::integer(std::string_view key, std::int64_t fallback) const
{
    return TGPluginParamHelper::getIntValue(m_value[key], fallback);
}

std::uint64_t ScriptOptions::count(std::string_view key, std::uint64_t fallback) const
{
    return TGPluginParamHelper::getNSUIntegerValueInDict(m_value, key, fallback);
}

bool ScriptOptions::boolean(std::string_view key, bool fallback) const
{
    return TGPluginParamHelper::getBoolValueInDict(m_value, key, fallback);
}

std::optional<bool> ScriptOptions::strictBoolean(std::string_view key) const { return strictBooleanOf(m_value[key]); }

std::optional<std::string> ScriptOptions::identifier(std::string_view key) const { return identifierOf(m_value[key]); }

foundation::Value ScriptOptions::json(std::string_view key) const { return TGPluginParamHelper::getJSONValueInDict(m_value, key); }

runtime::CssColor ScriptOptions::color(std::string_view key, runtime::CssColor fallback) const
{
    return TGPluginParamHelper::getCssColor(m_value[key], fallback);
}

std::optional<CGRect> ScriptOptions::rect(std::string_view key, CGSize reference) const
{
    auto read = TGPluginParamHelper::getValueFromJSRect(m_value[key], reference);
    // An absent or unreadable rect gives none; the reference size is passed through to the helper
    // unchanged.
    return read ? std::optional(*read) : std::nullopt;
}

// The method says whether the script passed any arguments at all, kept apart from the array
// itself.
CallArguments::CallArguments(TGMethod const& method)
    : CallArguments(method.argumentArray(), method.hasArguments())
{
}

// An array given directly always counts as passed.
CallArguments::CallArguments(foundation::Value const& array)
    : CallArguments(array, true)
{
}

CallArguments::CallArguments(foundation::Value const& array, bool passed)
    : m_array(array)
    , m_passed(passed)
{
}

std::optional<std::string> CallArguments::string(std::size_t index) const { return stringOf(m_array[index]); }

std::optional<std::string> CallArguments::nonEmptyString(std::size_t index) const
{
    auto text = string(index);
    // An empty string gives none, the same as a missing or non-string argument.
    return text && !text->empty() ? text : std::nullopt;
}

std::optional<std::string> CallArguments::text(std::size_t index, std::optional<std::string> fallback) const
{
    return TGPluginParamHelper::getStringValue(m_array[index], std::move(fallback));
}

double CallArguments::number(std::size_t index, double fallback) const
{
    return TGPluginParamHelper::getFloatValue(m_array[index], fallback);
}

std::int64_t CallArguments::integer(std::size_t index, std::int64_t fallback) const
{
    return TGPluginParamHelper::getIntValue(m_array[index], fallback);
}

bool CallArguments::boolean(std::size_t index, bool fallback) const
{
    return TGPluginParamHelper::getBoolValue(m_array[index], fallback);
}

std::optional<std::int64_t> CallArguments::strictInteger(std::size_t index) const { return strictIntegerOf(m_array[index]); }

std::optional<bool> CallArguments::strictBoolean(std::size_t index) const { return strictBooleanOf(m_array[index]); }

std::optional<std::string> CallArguments::identifier(std::size_t index) const { return identifierOf(m_array[index]); }

}
