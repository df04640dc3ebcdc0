#pragma once

// Base64 as the platform's data category writes and reads it (the runtime's
// qn_base64EncodedString / qn_dataFromBase64String:), through OpenSSL's block coder: the
// standard alphabet with "=" padding, no line breaks when writing. Pure functions, safe from
// any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

std::string base64Encoded(std::span<std::uint8_t const> bytes);
// The same text in lines of `lineLength` characters joined by CR LF (none after the last line),
// as mail and the platform's line-length options write it.
std::string base64EncodedLines(std::span<std::uint8_t const> bytes, std::size_t lineLength);
// White space (line breaks of wrapped text) is passed over; any other character outside the
// alphabet, a length that is not a whole number of quanta, or misplaced padding gives none.
std::optional<std::vector<std::uint8_t>> base64Decoded(std::string_view text);

}
