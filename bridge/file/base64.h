#pragma once

// Base64 as the platform's data category writes and reads it (the runtime's
// qn_base64EncodedString / qn_dataFromBase64String:): the standard alphabet with "=" padding,
// no line breaks when writing; when reading, white space is skipped and anything else outside
// the alphabet, or a wrong length, fails. Pure functions, safe from any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

std::string TGBase64Encode(std::span<std::uint8_t const> bytes);
std::optional<std::vector<std::uint8_t>> TGBase64Decode(std::string_view text);
