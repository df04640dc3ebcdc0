#pragma once

// Bytes to UTF-8 text in a named charset: through iconv, and through ICU for the charsets iconv
// lacks (HZ-GB-2312). Strict: bytes the charset cannot decode, or a result that is not
// well-formed UTF-8, fail the whole conversion; nothing is dropped or replaced. Pure: safe from any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace media::barcode {

std::optional<std::string> convertToUTF8(std::span<std::uint8_t const> bytes, std::string const& charset);

}
