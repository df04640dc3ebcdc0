/*
 * Reads typed plugin parameters, each read falling back to the caller's default when a value has
 * the wrong type or cannot be read. The dictionary forms pass dict[key] to the single-value forms.
 * Measurements and colours go to the measurement and CSS colour readers. The rectangle reader
 * combines four measurement reads, each depending on the earlier ones.
 */
#include "runtime/arguments/tg_plugin_param_helper.h"

#include "platform/foundation/coercion.h"
#include "platform/foundation/json.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/arguments/measurement.h"

using foundation::Value;

namespace {

// The only shapes getJSONValue accepts, whether given directly or as JSON text.
bool isJsonContainer(Value const& value)
{
    return value.isDictionary() || value.isArray();
}

}

std::optional<std::string> TGPluginParamHelper::getStringValue(Value const& value, std::optional<std::string> defaultValue)
{
    // Only strings and numbers are converted; every other type gives the default.
    if (!value.isString() && !value.isNumber())
        return defaultValue;
    return foundation::stringValue(value, {});
}

std::optional<std::string> TGPluginParamHelper::getStringValueInDict(Value const& dict, std::string_view key,
                                                                     std::optional<std::string> defaultValue)
{
    // A missing key or a non-dictionary dict yields a value that fails the type checks, so the
    // default is answered.
    return getStringValue(dict[key], std::move(defaultValue));
}

bool TGPluginParamHelper::getBoolValue(Value const& value, bool defaultValue)
{
    return foundation::lenientBoolValue(value, defaultValue);
}

bool TGPluginParamHelper::getBoolValueInDict(Value const& dict, std::string_view key, bool defaultValue)
{
    return getBoolValue(dict[key], defaultValue);
}

double TGPluginParamHelper::getFloatValue(Value const& value, double defaultValue)
{
    return foundation::lenientDoubleValue(value, defaultValue);
}

double TGPluginParamHelper::getFloatValueInDict(Value const& dict, std::string_view key, double defaultValue)
{
    return getFloatValue(dict[key], defaultValue);
}

std::int64_t TGPluginParamHelper::getIntValue(Value const& value, std::int64_t defaultValue)
{
    return foundation::lenientIntValue(value, defaultValue);
}

std::uint64_t TGPluginParamHelper::getNSUIntegerValueInDict(Value const& dict, std::string_view key, std::uint64_t defaultValue)
{
    // -1 serves as the fallback, so unreadable values and every negative number map to the
    // default; for example "-5" gives the default, and "12" gives 12.
    auto number = foundation::lenientIntValue(dict[key], -1);
    return number < 0 ? defaultValue : static_cast<std::uint64_t>(number);
}

std::int64_t TGPluginParamHelper::getEnumValue(Value const& value, std::initializer_list<TGEnumEntry> map, std::int64_t defaultValue)
{
    if (!value.isString())
        return defaultValue;
    // Linear scan; when a name appears twice, the first entry wins.
    for (auto const& [name, number] : map) {
        if (name == value.asString())
            return number;
    }
    return defaultValue;
}

Value TGPluginParamHelper::getJSONValue(Value const& value, Value defaultValue)
{
    if (isJsonContainer(value))
        return value;
    if (value.isString()) {
        // A JSON text that parses to a scalar, such as "7", still gives the default.
        if (auto parsed = foundation::parseJson(value.asString()); parsed && isJsonContainer(*parsed))
            return std::move(parsed).value();
    }
    return defaultValue;
}

Value TGPluginParamHelper::getJSONValueInDict(Value const& dict, std::string_view key)
{
    return getJSONValue(dict[key], nullptr);
}

Value TGPluginParamHelper::getArrayValueInDict(Value const& dict, std::string_view key, Value defaultValue)
{
    auto const& value = dict[key];
    // Unlike getJSONValue, JSON text is not parsed here.
    return value.isArray() ? value : defaultValue;
}

runtime::CssColor TGPluginParamHelper::getCssColor(Value const& value, runtime::CssColor defaultValue)
{
    if (!value.isString())
        return defaultValue;
    // Any text that parseCssColor rejects gives the default.
    return runtime::parseCssColor(value.asString()).value_or(defaultValue);
}

foundation::ErrorOr<CGRect> TGPluginParamHelper::getValueFromJSRect(Value const& rect, CGSize referenceSize)
{
    if (!rect.isDictionary()) {
        return foundation::Error { runtime::kMeasurementErrorDomain, runtime::kMeasurementUnreadable,
                                   "a rectangle is a dictionary" };
    }
    // A null (missing) coordinate takes the fallback; a present one that cannot be read fails the
    // whole rectangle.
    auto read = [&rect](std::string_view key, double reference, double missing) -> foundation::ErrorOr<double> {
        auto const& value = rect[key];
        return value.isNull() ? missing : JT_Parse_GetMeasurement(value, reference);
    };
    // In this order, so that a missing extent can reach from its origin to the far edge.
    auto x = read(g_tmb_string_left, referenceSize.width, 0);
    if (!x)
        return x.error();
    auto y = read(g_tmb_string_top, referenceSize.height, 0);
    if (!y)
        return y.error();
    // Example: with a reference of 320×480, a left of "25%" is 80, and a missing width is 320 − 80
    // = 240.
    auto width = read(g_tmb_string_width, referenceSize.width, referenceSize.width - *x);
    if (!width)
        return width.error();
    auto height = read(g_tmb_string_height, referenceSize.height, referenceSize.height - *y);
    if (!height)
        return height.error();
    return CGRect { { *x, *y }, { *width, *height } };
}
