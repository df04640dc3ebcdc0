#pragma once

// Small ASCII text helpers for keywords, units, schemes and numbers in UTF-8 text: only ASCII
// letters and white space are folded or trimmed. Pure functions, safe from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

std::string_view trimmedAsciiSpace(std::string_view text) noexcept;
std::string asciiLowercased(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept;
bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) noexcept;

// The whole text as a finite decimal number ("12", "-0.5", "+3", "1e2"); nothing else around
// it, no white space, no infinities or NaN.
std::optional<double> wholeDecimalNumber(std::string_view text) noexcept;

}
