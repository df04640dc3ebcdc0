#pragma once

// The Info.plist of an app's bundle: its identifier and name, with the manifest's "info" keys
// merged in (the display name, background modes, usage texts, URL types). The identifier and
// name stay the manifest's, since the engine finds the app and user defaults name their file
// by them.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <filesystem>
#include <string>

namespace runtime {

foundation::Value appInfoDictionary(std::string const& id, std::string const& name, foundation::Value const& info);

// Writes <bundle>/Info.plist (XML) from appInfoDictionary.
foundation::ErrorOr<void> writeAppInfoPlist(std::filesystem::path const& bundle, std::string const& id,
    std::string const& name, foundation::Value const& info);

}
