#pragma once

// Reading, writing and truncating parts of a file for the file plugin. Failures come back as
// the file manager's errors (NSCocoaErrorDomain numbers). Safe from any thread; concurrent
// changes to the same file race as they would on the device.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

// Bytes [first, last] of a file, both inclusive; a range past the end gives what is there.
struct TGFileByteRange {
    std::int64_t first { 0 };
    std::int64_t last { 0 };
};

// The whole file without a range. A range that is empty or starts before 0 reads nothing.
foundation::ErrorOr<foundation::Value::Bytes> TGFileReadRange(std::filesystem::path const&, std::optional<TGFileByteRange>);

// The file must exist. Cuts it at `position` (zero-extending a shorter file), writes the bytes
// there and syncs; answers how many were written. Nothing after the position survives.
foundation::ErrorOr<std::uint64_t> TGFileWriteAt(std::filesystem::path const&, std::span<std::uint8_t const> bytes,
                                                 std::uint64_t position);

// Keeps `size` bytes of the file starting at `position`, zero-extended to `size`; answers the
// new length. The old contents stay whole until the new ones are complete: a failure leaves the
// file as it was.
foundation::ErrorOr<std::uint64_t> TGFileKeepRange(std::filesystem::path const&, std::uint64_t size, std::uint64_t position);
