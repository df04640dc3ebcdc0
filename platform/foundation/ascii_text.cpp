/*
 * Trimming and case folding touch only ASCII white space and the letters A to Z, so the bytes of
 * UTF-8 sequences, all above 127, pass through unchanged; numbers are read by from_chars, which
 * does not depend on the locale.
 */
#include "platform/foundation/ascii_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace foundation {
namespace {

bool isAsciiSpace(char c) noexcept
{
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char asciiLower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}

std::string_view trimmedAsciiSpace(std::string_view text) noexcept
{
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string asciiLowercased(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), asciiLower);
    return lowered;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept
{
    // The four-iterator equal answers false for texts of different lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) noexcept
{
    // The size check comes first, so the start handed to substr never wraps below zero.
    return text.size() >= suffix.size() && equalsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

std::optional<double> wholeDecimalNumber(std::string_view text) noexcept
{
    // from_chars takes no plus sign; a second sign after it must still fail.
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::general);
    // A trailing rest such as "12px" leaves end short of the text; "inf" and "nan" parse but are
    // not finite.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

}
