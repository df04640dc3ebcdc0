#pragma once

// UTF-8 text in another charset, named by its IANA name ("utf-8", "ISO-8859-1", "Shift_JIS"),
// through iconv. Nullopt when the name names no charset iconv knows, or when the text holds a
// character the charset cannot express. Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

std::optional<std::vector<std::uint8_t>> encodeText(std::string_view utf8, std::string const& charsetName);

}
