#pragma once

// Typed reads of what a script passed to a plugin: the arguments of a call by position, and
// option dictionaries by key, each read with the caller's default.
//
//   runtime::CallArguments args(*method);
//   auto const callbackId = args.callbackId();               // element 0, as text
//   auto const path = args.string(1);                       // a string, or none
//   auto const options = args.options(2);
//   double const quality = options.number("quality", 50);
//
// A missing element or key, a null, and a value of an unfitting type all give the default.
// string() takes strings only; text(), number(), integer() and boolean() convert as
// TGPluginParamHelper does ("300px" → 300, 3 → "3", "true" → true). The strict reads take
// numbers only (booleans among them), for values where a string must not count ("1", "yes").
// identifier() takes a string, or a number as its text, never a boolean: ids scripts may give
// as numbers.
//
// Both are views: they read the values of the method or value they were made from, which must
// outlive them. Pure: safe from any thread.

#include "platform/foundation/value.h"
#include "platform/objc/geometry.h"
#include "runtime/arguments/css_color.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TGMethod;

namespace runtime {

class ScriptOptions {
public:
    // Anything but a dictionary reads as an empty one.
    explicit ScriptOptions(foundation::Value const& dictionary);

    bool isDictionary() const { return m_value.isDictionary(); }
    bool has(std::string_view key) const;
    // Null when missing.
    foundation::Value const& operator[](std::string_view key) const { return m_value[key]; }
    foundation::Value const& value() const { return m_value; }

    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::string> text(std::string_view key, std::optional<std::string> fallback = std::nullopt) const;
    double number(std::string_view key, double fallback) const;
    std::int64_t integer(std::string_view key, std::int64_t fallback) const;
    // A negative number gives the default.
    std::uint64_t count(std::string_view key, std::uint64_t fallback) const;
    bool boolean(std::string_view key, bool fallback) const;
    std::optional<bool> strictBoolean(std::string_view key) const;
    std::optional<std::string> identifier(std::string_view key) const;
    // A dictionary or an array, as it is or as JSON text; null otherwise.
    foundation::Value json(std::string_view key) const;
    ScriptOptions options(std::string_view key) const { return ScriptOptions(m_value[key]); }
    runtime::CssColor color(std::string_view key, runtime::CssColor fallback) const;
    // A rectangle {left, top, width, height} of measurements against the reference size, as
    // TGPluginParamHelper::getValueFromJSRect reads it; none when missing or unreadable.
    std::optional<CGRect> rect(std::string_view key, CGSize reference) const;

private:
    foundation::Value const& m_value;
};

class CallArguments {
public:
    explicit CallArguments(TGMethod const& method);
    // The elements of a parameter array that a dispatcher hands on; anything but an array
    // reads as an empty one.
    explicit CallArguments(foundation::Value const& array);

    // Whether the script passed an arguments array at all (a call of an array always did).
    bool passed() const { return m_passed; }
    std::size_t count() const { return m_array.isArray() ? m_array.asArray().size() : 0; }
    bool has(std::size_t index) const { return index < count(); }
    // Null past the end.
    foundation::Value const& operator[](std::size_t index) const { return m_array[index]; }

    std::optional<std::string> string(std::size_t index) const;
    std::optional<std::string> nonEmptyString(std::size_t index) const;
    std::optional<std::string> text(std::size_t index, std::optional<std::string> fallback = std::nullopt) const;
    // Where asynchronous actions carry their callback id (first for most); empty when there
    // is none.
    std::string callbackId(std::size_t index = 0) const { return text(index).value_or(std::string()); }
    double number(std::size_t index, double fallback) const;
    std::int64_t integer(std::size_t index, std::int64_t fallback) const;
    bool boolean(std::size_t index, bool fallback) const;
    std::optional<std::int64_t> strictInteger(std::size_t index) const;
    std::optional<bool> strictBoolean(std::size_t index) const;
    std::optional<std::string> identifier(std::size_t index) const;
    // A nested array, read as arguments of its own.
    CallArguments array(std::size_t index) const { return CallArguments(m_array[index]); }
    ScriptOptions options(std::size_t index) const { return ScriptOptions(m_array[index]); }

private:
    CallArguments(foundation::Value const& array, bool passed);

    foundation::Value const& m_array;
    bool m_passed;
};

}
