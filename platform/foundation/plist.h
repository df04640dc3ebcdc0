#pragma once

// Values to and from property lists, in the XML or the binary form. Pure functions, safe from
// any thread.
//
// Reading: dictionaries keep the file's key order, dates become a double of seconds since
// 1970, data becomes bytes, UIDs become integers; a text that is not well-formed UTF-8 (bytes of
// a binary list's one-byte strings, lone UTF-16 halves) reads with U+FFFD for each ill-formed
// sequence, as JSON text does. Writing: null has no property-list form, nor
// has a text (a string or a key) holding a NUL character, which the property-list library would
// cut short; either anywhere in the value fails the write.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace foundation {

enum class PlistFormat { xml, binary };

inline constexpr std::int64_t NSPropertyListReadCorruptError = 3840;
inline constexpr std::int64_t NSPropertyListWriteInvalidError = 3851;

// The form is told from the content.
ErrorOr<Value> valueFromPlist(std::span<std::uint8_t const> bytes);
// The file's, read through the file manager; its error when it cannot be read.
ErrorOr<Value> valueFromPlistFile(std::filesystem::path const& path);
ErrorOr<Value::Bytes> plistFromValue(Value const&, PlistFormat);
// False when a null, or a text holding a NUL character, appears anywhere in the value.
bool hasPlistForm(Value const&);

}
