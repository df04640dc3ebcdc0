#pragma once

// Percent escapes ("%2F") in URLs and names. Pure function, safe from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Every escape decoded; none when an escape is malformed ("%4", "%zz").
std::optional<std::string> percentDecoded(std::string_view text);

}
