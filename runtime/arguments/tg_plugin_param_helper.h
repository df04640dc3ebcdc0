#pragma once

// Typed reads of the values scripts pass to plugins, each with the caller's default. A missing
// dictionary key, a null and a value of an unfitting type all give the default. Conversions
// are the platform's (platform/foundation/coercion.h):
//  - texts: strings as they are, numbers as their text (3 → "3", 2.5 → "2.5", true → "1");
//  - numbers and booleans: numbers, booleans (0 or 1) and strings read as their leading number
//    ("300px" → 300, "abc" → 0) or, for booleans, by their first letter ("YES", "true", "1").
// The "...InDict" forms read `dict[key]`; a `dict` that is not a dictionary gives the default.
// Static and pure: safe from any thread.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"
#include "runtime/arguments/css_color.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// One name of an enumeration map; names compare exactly (case counts).
struct TGEnumEntry {
    std::string_view name;
    std::int64_t value;
};

class TGPluginParamHelper {
public:
    using Value = foundation::Value;

    TGPluginParamHelper() = delete;

    static std::optional<std::string> getStringValue(Value const& value, std::optional<std::string> defaultValue = std::nullopt);
    static std::optional<std::string> getStringValueInDict(Value const& dict, std::string_view key,
                                                           std::optional<std::string> defaultValue = std::nullopt);

    static bool getBoolValue(Value const& value, bool defaultValue);
    static bool getBoolValueInDict(Value const& dict, std::string_view key, bool defaultValue);
    static double getFloatValue(Value const& value, double defaultValue);
    static double getFloatValueInDict(Value const& dict, std::string_view key, double defaultValue);
    static std::int64_t getIntValue(Value const& value, std::int64_t defaultValue);
    // A negative number gives the default.
    static std::uint64_t getNSUIntegerValueInDict(Value const& dict, std::string_view key, std::uint64_t defaultValue);

    // The value of the entry whose name equals the string; anything else gives the default.
    static std::int64_t getEnumValue(Value const& value, std::initializer_list<TGEnumEntry> map, std::int64_t defaultValue);

    // A dictionary or an array, as it is or as JSON text; anything else gives the default.
    static Value getJSONValue(Value const& value, Value defaultValue);
    // The same with null as the default.
    static Value getJSONValueInDict(Value const& dict, std::string_view key);
    // An array only.
    static Value getArrayValueInDict(Value const& dict, std::string_view key, Value defaultValue);

    // A CSS colour text (css_color.h); anything unreadable gives the default.
    static runtime::CssColor getCssColor(Value const& value, runtime::CssColor defaultValue);

    // A rectangle {left, top, width, height} of measurements (measurement.h): left and width
    // against the reference width, top and height against its height. A missing left or top
    // is 0; a missing width or height reaches the reference's far edge. A value that is not a
    // dictionary, or a present coordinate that cannot be read, fails.
    static foundation::ErrorOr<CGRect> getValueFromJSRect(Value const& rect, CGSize referenceSize);
};
