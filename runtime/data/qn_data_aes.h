#pragma once

// The data category's qn_AESEncryptWithKey: and qn_AESDecryptWithKey:, for data a plugin keeps
// on the device under a key it holds (login services' saved login data).
//
// Sealed form: the header "QNSEALv1", a fresh 16-byte salt, a fresh 12-byte nonce, the
// ciphertext and the 16-byte tag of AES-256-GCM. The cipher key is HKDF-SHA256 of the key text
// with that salt: the key text is key material the caller holds, not a password. The header is
// authenticated too, so a flipped byte anywhere, a truncation or another key reads as nothing.
// Data without the header is read in the older runtime's form (qn_legacy_aes.h), so files
// written before still open; nothing is written in that form any more.
//
// Pure functions, safe from any thread. The key and the data are secrets: never log them.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::string_view kQNSealedHeader = "QNSEALv1";
inline constexpr std::size_t kQNSealedSaltLength = 16;
inline constexpr std::size_t kQNSealedNonceLength = 12;
inline constexpr std::size_t kQNSealedTagLength = 16;
inline constexpr std::size_t kQNSealedOverhead = kQNSealedHeader.size() + kQNSealedSaltLength + kQNSealedNonceLength + kQNSealedTagLength;

// Nullopt for an empty key or when the cipher fails.
std::optional<std::vector<std::uint8_t>> qn_AESEncryptWithKey(std::span<std::uint8_t const> plain, std::string_view key);

// Nullopt for an empty key, a sealed form that does not check out, or older-form data that does
// not decipher.
std::optional<std::vector<std::uint8_t>> qn_AESDecryptWithKey(std::span<std::uint8_t const> data, std::string_view key);

// Whether the data carries the sealed form's header (so a caller can rewrite older files).
bool qn_isSealedData(std::span<std::uint8_t const> data);
