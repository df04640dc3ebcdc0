#pragma once

// Modules beside the host's executable (cmake/LoadableModules.cmake): libraries the host loads
// when it first needs them. A module takes the host's own symbols from the executable.
//
// Thread-safe.

#include <filesystem>
#include <string>

namespace host {

// The folder of the running executable, where its modules are.
std::filesystem::path executableFolder();

// The entry `symbol` of the module NAME.so, loaded on the first call; null, with a line in the
// system log, when the module or the entry cannot be found.
void* moduleEntry(std::string const& name, char const* symbol);

}
