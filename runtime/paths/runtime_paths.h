#pragma once

// The runtime's own folders under the current foundation::Sandbox. Computed on each call, so
// they follow a sandbox a test installs. Safe from any thread.

#include <filesystem>
#include <string_view>

namespace runtime {

// Library/Runtime: everything the runtime keeps for itself.
std::filesystem::path runtimeRootPath();
// Library/Runtime/apps/<appID>: what one app writes.
std::filesystem::path appStoragePath(std::string_view appID);
// The public documents folder (the script root "_documents"): the sandbox's Documents.
std::filesystem::path runtimeDocumentPath();
// Library/Runtime/downloads (the script root "_downloads").
std::filesystem::path runtimeDownloadPath();
// tmp/Runtime.
std::filesystem::path runtimeTmpPath();
// Library/Runtime/data: the runtime's data shared by all apps.
std::filesystem::path runtimeDataPath();

}
