#pragma once

// An app's manifest.json:
//   {"id": "...", "name": "...", "launch": "index.js",
//    "plugins": {"<script-side name>": "<plugin class name>", ...},
//    "components": {"<page element type>": "<component class name>", ...},
//    "modules": {"<page module name>": "<module class name>", ...},
//    "features": {"<feature>": {"extends": {"<key>": "<class name>"}, "argument": ...}, ...},
//    "settings": {"statusBarStyle": 0, "fullScreen": false, "orientations": 2, "syncDebug": false,
//                 "delayRegisterPush": false},
//    "info": {"CFBundleDisplayName": "...", ...},
//    "device": {...}}
// "info" holds the app's information keys, which the host merges into the run bundle's
// Info.plist (the identifier and name stay the manifest's). "device" stands for the phone of a
// host run; the host reads it (host/device/app_device_entry.h), the runtime never does.
// `id` and `launch` are required; `launch` is a path inside www/ that may not leave it. Plain
// values; safe to share across threads.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "runtime/page/page_framework_registry.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

inline constexpr char kManifestErrorDomain[] = "TMBManifestErrorDomain";
enum ManifestErrorCode : std::int64_t {
    kManifestUnreadable = 1,
    kManifestInvalid = 2,
};

struct AppManifest {
    std::string id;
    std::string name;
    // Relative to www/, normalised.
    std::string launch;
    // Script-side plugin name to class name; entries whose class is not a string are left out.
    std::map<std::string, std::string, std::less<>> plugins;
    // The page framework's components and modules, likewise.
    PageFrameworkRegistry pageFramework;
    foundation::Value features;
    foundation::Value settings;
    // The information keys; a dictionary, empty when absent.
    foundation::Value info;
    // The simulated device's entry as written; null when absent.
    foundation::Value device;

    static foundation::ErrorOr<AppManifest> parse(std::string_view json);
    // Reads <appFolder>/manifest.json.
    static foundation::ErrorOr<AppManifest> read(std::filesystem::path const& appFolder);
};

}
