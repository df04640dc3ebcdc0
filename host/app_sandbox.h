#pragma once

// Each app's sandbox lives at <root>/<app id> and persists between runs, as on a phone. The
// root is --sandbox DIR, or $XDG_DATA_HOME/vexa-shell, or ~/.local/share/vexa-shell.
//
// Main thread, at start-up, before the application launches.

#include "platform/foundation/error.h"

#include <filesystem>
#include <string>

namespace host {

// Empty when neither XDG_DATA_HOME nor HOME is set.
std::filesystem::path defaultSandboxRoot();

// Makes the app's sandbox folders that are missing and makes it the current sandbox. Fails for
// an id that cannot name one folder.
foundation::ErrorOr<std::filesystem::path> installAppSandbox(std::filesystem::path const& root, std::string const& appID);

}
