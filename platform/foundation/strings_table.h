#pragma once

// A localized strings table read from a ".strings" file. Two forms are understood: the
// classic text form (`"key" = "value";` entries, `/* */` and `//` comments, C-style escapes,
// \Uxxxx code units, UTF-8 or UTF-16 with a byte-order mark) and a property list whose root
// is a dictionary of strings. Pure functions, safe from any thread.

#include "platform/foundation/error.h"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

namespace foundation {

using StringsTable = std::unordered_map<std::string, std::string>;

// A malformed file fails with the line where reading stopped in the message.
ErrorOr<StringsTable> parseStringsTable(std::span<std::uint8_t const> bytes);

}
