/*
 * Converts text and Value objects into integers, doubles, booleans and strings by saturating rules
 * that never throw. The text readers skip leading white space and read only the longest numeric
 * prefix. textIntValue gathers the digits itself. textDoubleValue lets decimalPrefix cut out the
 * number and estimate its decimal order, hands those characters to std::from_chars, and uses the
 * order to choose infinity or zero when the result is out of range. The typed readers take only
 * numbers, or strings for stringValue; the lenient ones send strings to the text readers and
 * everything else to the typed ones.
 */
#include "platform/foundation/coercion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace foundation {

namespace {

// True for a space and for tab through carriage return (codes 9 to 13), the same set as isspace in
// the C locale.
bool isSpace(char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

std::string_view withoutLeadingSpace(std::string_view text) noexcept
{
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    return text.substr(at);
}

// Gives 0 when `at` is at or past the end, so callers may probe one past the text without checking
// first.
std::size_t digitsAt(std::string_view text, std::size_t at) noexcept
{
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - at;
}

// The text keeps its sign and is handed whole to from_chars; the order only chooses between
// infinity and zero on overflow.
struct DecimalPrefix {
    std::string_view text; // empty when the text does not start with a number
    long order = 0;        // decimal exponent of the first significant digit
};

// The decimal number (sign, digits, fraction, exponent) that the text starts with.
DecimalPrefix decimalPrefix(std::string_view text) noexcept
{
    // Only one sign is taken: "+-1" has no digits after it and gives an empty prefix.
    std::size_t at = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
    auto integer = text.substr(at, digitsAt(text, at));
    at += integer.size();
    std::string_view fraction;
    if (at < text.size() && text[at] == '.') {
        fraction = text.substr(at + 1, digitsAt(text, at + 1));
        at += 1 + fraction.size();
    }
    // A lone sign or dot, as in "-" or ".", is no number.
    if (integer.empty() && fraction.empty())
        return {};

    long exponent = 0;
    // An 'e' joins the number only when digits follow it, after at most one sign; in "2e" and
    // "2e+" the prefix stops before the 'e'.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        bool hasSign = at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-');
        std::size_t digitsStart = at + 1 + (hasSign ? 1 : 0);
        auto digits = text.substr(digitsStart, digitsAt(text, digitsStart));
        if (!digits.empty()) {
            // Clamped far beyond any double's range, so that it cannot overflow.
            for (char c : digits)
                exponent = std::min(exponent * 10 + (c - '0'), 100000L);
            if (text[at + 1] == '-')
                exponent = -exponent;
            at = digitsStart + digits.size();
        }
    }

    // The order is the power of ten of the first non-zero digit, before the exponent is added.
    // "123.4" has 3 integer digits, so 2; "0.001" has its first non-zero fraction digit at index
    // 2, so -3; all zeros keep 0. "0.001e5" then gives -3 + 5 = 2, as 100 has.
    long order = 0;
    if (auto first = integer.find_first_not_of('0'); first != integer.npos)
        order = static_cast<long>(integer.size() - first) - 1;
    else if (auto first = fraction.find_first_not_of('0'); first != fraction.npos)
        order = -static_cast<long>(first) - 1;
    return { text.substr(0, at), order + exponent };
}

// Doubles take std::to_chars' shortest round-trip form, which fits well within 32 characters; any
// other number goes through asInt, so its text is an integer.
std::string numberText(Value const& number)
{
    if (number.isDouble()) {
        char buffer[32];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, number.asDouble()).ptr;
        return std::string(buffer, end);
    }
    return std::to_string(number.asInt());
}

}

std::int64_t textIntValue(std::string_view text) noexcept
{
    text = withoutLeadingSpace(text);
    bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    // Accumulated negatively: the int64 range reaches one further below zero than above.
    std::int64_t value = 0;
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    for (char c : text) {
        if (!isDigit(c))
            break;
        int digit = c - '0';
        // Checks that value * 10 - digit stays at or above lowest. For digit 8 the bound is
        // (lowest + 8) / 10 = -922337203685477580, which still reaches lowest exactly; for digit 9
        // the bound is one higher, so the same value saturates.
        if (value < (lowest + digit) / 10)
            return negative ? lowest : std::numeric_limits<std::int64_t>::max();
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // A text of exactly 9223372036854775808 without a minus accumulates to lowest, which has no
    // positive counterpart, so it gives the maximum instead of negating.
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

double textDoubleValue(std::string_view text) noexcept
{
    // Cutting the number out first keeps from_chars from reading forms it accepts itself, such as
    // "inf" or "nan"; those give 0 here.
    auto prefix = decimalPrefix(withoutLeadingSpace(text));
    auto number = prefix.text;
    bool negative = number.starts_with('-');
    if (number.starts_with('+') || negative)
        number.remove_prefix(1); // from_chars takes no plus sign; the sign is applied below
    double value = 0;
    auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars leaves value untouched when out of range, so the order decides: "1e400" has order
    // 400 and becomes infinity, "1e-400" has order -400 and becomes 0, and the sign is applied
    // afterwards.
    if (parsed.ec == std::errc::result_out_of_range)
        value = prefix.order > 0 ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

bool textBoolValue(std::string_view text) noexcept
{
    text = withoutLeadingSpace(text);
    if (text.empty())
        return false;
    char first = text[0];
    if (first == 'Y' || first == 'y' || first == 'T' || first == 't')
        return true;
    // Only one sign is skipped, and a lone sign stays the first character, so "+" and "-0" give
    // false.
    if ((first == '+' || first == '-') && text.size() > 1)
        first = text[1];
    return first >= '1' && first <= '9';
}

std::int64_t intValue(Value const& value, std::int64_t defaultValue) noexcept
{
    return value.isNumber() ? value.asInt() : defaultValue;
}

double doubleValue(Value const& value, double defaultValue) noexcept
{
    return value.isNumber() ? value.asDouble() : defaultValue;
}

bool boolValue(Value const& value, bool defaultValue) noexcept
{
    return value.isNumber() ? value.asBool() : defaultValue;
}

// A null or any other kind gives the default.
std::string stringValue(Value const& value, std::string defaultValue)
{
    if (value.isString())
        return value.asString();
    return value.isNumber() ? numberText(value) : defaultValue;
}

// A string always takes the text reading, so "abc" gives 0, never defaultValue.
std::int64_t lenientIntValue(Value const& value, std::int64_t defaultValue) noexcept
{
    return value.isString() ? textIntValue(value.asString()) : intValue(value, defaultValue);
}

double lenientDoubleValue(Value const& value, double defaultValue) noexcept
{
    return value.isString() ? textDoubleValue(value.asString()) : doubleValue(value, defaultValue);
}

bool lenientBoolValue(Value const& value, bool defaultValue) noexcept
{
    return value.isString() ? textBoolValue(value.asString()) : boolValue(value, defaultValue);
}

// Saturating to 64 bits first keeps the cast defined for huge values: -1e20 saturates to the int64
// minimum, then clamps to INT_MIN.
int clampedIntPart(double number) noexcept
{
    return static_cast<int>(std::clamp<std::int64_t>(saturatingInt(number), std::numeric_limits<int>::min(),
        std::numeric_limits<int>::max()));
}

std::int64_t saturatingInt(double value) noexcept
{
    // Every comparison with NaN is false, so it must be caught before the range tests.
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; everything at or beyond it saturates.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    // -2^63 is the int64 minimum itself; any value strictly between the bounds fits and is cast
    // with truncation toward zero.
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::optional<float> finiteFloat(double value) noexcept
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Clamping before the cast puts finite doubles beyond float's range, such as 1e300, at the
    // largest finite float.
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -largest, largest));
}

}
