#pragma once

// Deciphers data of the older runtime's qn_AESDecryptWithKey: (the legacy storage archive
// "egarotsn", login data saved before the sealed form). That runtime enciphered with AES-128 in ECB mode (the file carries
// no IV) with PKCS#7 padding, the key being the UTF-8 bytes of a 16-character text. ECB is weak,
// but this only reads files already written that way; nothing is enciphered with it any more.
// Pure function, safe from any thread. The key is a secret: never log it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::size_t kLegacyCipherKeyLength = 16;

// Nullopt when the key is not 16 bytes, the data is not whole blocks, or the padding does not
// check out (which is what a wrong key usually gives).
std::optional<std::vector<std::uint8_t>> qn_LegacyAESDecryptWithKey(std::span<std::uint8_t const> data, std::string_view key);
