#pragma once

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Pure functions, safe from any thread.

#include <string>
#include <string_view>

namespace foundation {

bool isValidUtf8(std::string_view text) noexcept;

// The text with each ill-formed sequence replaced by one U+FFFD, one per maximal subpart
// (the replacement practice Unicode recommends and script engines follow).
std::string toValidUtf8(std::string_view text);

// Appends one code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

}
