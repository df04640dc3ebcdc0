#pragma once

// Percent escapes of script URLs and picked document names. Pure function, safe from any
// thread.

#include <optional>
#include <string>
#include <string_view>

// Percent escapes decoded; none when an escape is malformed or the result is not UTF-8.
std::optional<std::string> TGPercentDecode(std::string_view text);
