#pragma once

// Percent escapes ("%2F") in URLs and names. Pure function, safe from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Every escape decoded; none when an escape is malformed ("%4", "%zz").
std::optional<std::string> percentDecoded(std::string_view text);

// Every byte but ASCII letters, digits and those in `kept` as "%XX" (upper-case hex).
std::string percentEncoded(std::string_view text, std::string_view kept);

}
