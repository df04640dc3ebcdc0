#pragma once

// The host's command line:
//   vexa-shell APP_DIR [--timeout SECONDS] [--screenshot FILE] [--sandbox DIR] [--engine page|script]
//              [--device phone|pad] [--photos DIR] [--camera DIR] [--user FILE]
// Plain values, parsed once at start.

#include "platform/foundation/error.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace host {

inline constexpr char kUsage[]
    = "usage: vexa-shell APP_DIR [--timeout SECONDS] [--screenshot FILE] [--sandbox DIR] [--engine page|script] [--device phone|pad]"
      " [--photos DIR] [--camera DIR] [--user FILE]";

struct HostOptions {
    std::filesystem::path appFolder;
    // No limit when absent.
    std::optional<double> timeoutSeconds;
    std::optional<std::filesystem::path> screenshotFile;
    // The folder that holds one sandbox per app id; the per-user default when absent.
    std::optional<std::filesystem::path> sandboxRoot;
    // What runs the pages: the browser engine (HTML pages) or the embedded script engine.
    enum class Engine { page, script };
    Engine engine { Engine::page };
    // What the app runs on: a phone (390 x 844 points at scale 3) or a pad (820 x 1180 at 2).
    enum class Device { phone, pad };
    Device device { Device::phone };
    // In place of the manifest's device "photos", "camera" and "user" (paths from the working
    // directory, not the app folder).
    std::optional<std::filesystem::path> photosFolder;
    std::optional<std::filesystem::path> cameraFolder;
    std::optional<std::filesystem::path> userFile;
};

// The arguments after the program name. An unknown option, a missing value, a timeout that is
// not a positive number, or not exactly one APP_DIR fails with a message for the user.
foundation::ErrorOr<HostOptions> parseHostOptions(std::span<char* const> arguments);

}
