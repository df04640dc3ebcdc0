/*
 * Builds each runtime folder from the current sandbox on every call. Most folders sit under
 * runtimeRootPath, while documents is the sandbox's own folder and tmp gets a separate Runtime
 * subfolder.
 */
#include "runtime/paths/runtime_paths.h"

#include "platform/foundation/sandbox.h"

namespace runtime {

std::filesystem::path runtimeRootPath() { return foundation::Sandbox::current()->library() / "Runtime"; }
std::filesystem::path appStoragePath(std::string_view appID) { return runtimeRootPath() / "apps" / appID; }
std::filesystem::path runtimeDocumentPath() { return foundation::Sandbox::current()->documents(); }
std::filesystem::path runtimeDownloadPath() { return runtimeRootPath() / "downloads"; }
std::filesystem::path runtimeTmpPath() { return foundation::Sandbox::current()->tmp() / "Runtime"; }
std::filesystem::path runtimeDataPath() { return runtimeRootPath() / "data"; }

}
