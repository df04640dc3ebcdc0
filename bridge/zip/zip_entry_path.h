#pragma once

// Which names of a zip archive may be unpacked, and where. A name is split at "/" and "\"
// (archives made on Windows use either); empty and "." components drop out. A name that is
// absolute ("/x", "\x", "C:/x") or has a ".." component is refused, so every accepted entry
// lands inside the target folder. Pure function, safe from any thread.

#include <filesystem>
#include <optional>
#include <string_view>

// The entry's path relative to the target; empty for a name that names the target itself
// ("./"). Nullopt for a refused name.
std::optional<std::filesystem::path> TGZEntryPathInTarget(std::string_view name);
