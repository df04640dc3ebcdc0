/*
 * Chooses the root for per-app sandboxes from the environment, then installs one app's sandbox
 * under it. Installing creates any missing folders and makes that sandbox the process's current
 * one.
 */
#include "host/app_sandbox.h"

#include "platform/foundation/sandbox.h"

#include <cstdlib>

namespace host {

namespace {

constexpr char kSandboxDomain[] = "VexaShellSandbox";
constexpr char kFolderName[] = "vexa-shell";

}

std::filesystem::path defaultSandboxRoot()
{
    // A set but empty variable counts as unset.
    if (char const* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / kFolderName;
    if (char const* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / kFolderName;
    // An empty path means no root was found; installAppSandbox turns it into error 1.
    return {};
}

foundation::ErrorOr<std::filesystem::path> installAppSandbox(std::filesystem::path const& root, std::string const& appID)
{
    if (root.empty())
        return foundation::Error { kSandboxDomain, 1, "no sandbox folder: give --sandbox DIR or set HOME" };
    std::filesystem::path const name(appID);
    // has_parent_path rejects ids containing a separator, such as "a/b". "." and ".." would name
    // the root itself or its parent.
    if (appID.empty() || name.has_parent_path() || appID == "." || appID == "..")
        return foundation::Error { kSandboxDomain, 2, "the app id \"" + appID + "\" cannot name a sandbox folder" };
    auto sandbox = std::make_shared<foundation::Sandbox const>(std::filesystem::absolute(root) / name);
    if (auto made = sandbox->createFolders(); !made)
        return made.error();
    // The sandbox becomes current only after its folders exist. On failure, the current sandbox is
    // left unchanged.
    foundation::Sandbox::setCurrent(sandbox);
    return sandbox->home();
}

}
