#pragma once

// The platform's file error numbers and the one place errno becomes one of them.

#include "platform/foundation/error.h"

#include <cstdint>
#include <filesystem>

namespace foundation {

inline constexpr char NSCocoaErrorDomain[] = "NSCocoaErrorDomain";

inline constexpr std::int64_t NSFileNoSuchFileError = 4;
inline constexpr std::int64_t NSFileReadUnknownError = 256;
inline constexpr std::int64_t NSFileReadNoSuchFileError = 260;
inline constexpr std::int64_t NSFileWriteUnknownError = 512;
inline constexpr std::int64_t NSFileWriteNoPermissionError = 513;
inline constexpr std::int64_t NSFileWriteFileExistsError = 516;
inline constexpr std::int64_t NSFileWriteOutOfSpaceError = 640;

// The kinds of file operation; reads, attributes and listings report as reads.
enum class FileOperation { read, write, createDirectory, copy, move, remove, attributes, list };

// The error an operation on `path` reports when the system fails it with `errnoValue`, with
// the platform's wording naming the item (and its folder where the platform does).
Error fileError(int errnoValue, FileOperation, std::filesystem::path const& path);

}
