#pragma once

// Reads a service's saved login file as a sealed file may only be: a regular file of at most
// kMaxLoginFileBytes, opened without following a link at its name and without waiting on a
// pipe or a device. Anything else (a link, a FIFO, a device, a folder, a larger file) reads as
// none, as a file that does not open under the key does.
//
// Threading: any thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace services::login {

// Far above a sealed login dictionary's size.
inline constexpr std::size_t kMaxLoginFileBytes = 1 << 20;

std::optional<std::vector<std::uint8_t>> readLoginFile(std::filesystem::path const& file);

}
