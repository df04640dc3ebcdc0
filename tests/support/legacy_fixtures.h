#pragma once

// Test-only writers of the legacy storage files: keyed archives as the platform archiver lays
// them out, and the legacy cipher's enciphering side.

#include "platform/foundation/value.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace storagefixtures {

using foundation::Value;

// {"CF$UID": index}: stands for a reference in rawKeyedArchive's object table.
Value uid(std::uint64_t index);

// A binary keyed archive of the table as given: dictionaries of the single key "CF$UID" become
// references, everything else is written as it is.
Value::Bytes rawKeyedArchive(Value const& objects, Value const& rootReference, std::string const& archiver = "NSKeyedArchiver");

// A binary keyed archive of a value (NSKeyedArchiver).
Value::Bytes keyedArchive(Value const& root);

// AES-128-ECB with PKCS#7 padding under the key's bytes.
Value::Bytes encipher(std::span<std::uint8_t const> plain, std::string_view key);

}
