/*
 * Parses the host's command line into HostOptions in one pass. A bare argument is the app folder,
 * and each --option from a fixed list takes the next argument as its value. The first problem
 * stops parsing with a usage error. Repeating an option overwrites its earlier value.
 */
#include "host/host_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace host {

namespace {

constexpr char kOptionsDomain[] = "VexaShellOptions";

foundation::Error usageError(std::string message)
{
    return { kOptionsDomain, 1, std::move(message) };
}

// Accepts only text that from_chars reads whole as a finite number above zero. "2.5" gives 2.5,
// while "2s", "0", "-1" or "inf" give nothing.
std::optional<double> positiveSeconds(std::string_view text)
{
    double seconds = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) || seconds <= 0)
        return std::nullopt;
    return seconds;
}

}

foundation::ErrorOr<HostOptions> parseHostOptions(std::span<char* const> arguments)
{
    HostOptions options;
    bool haveAppFolder = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view const argument = arguments[i];
        // Anything that does not start with "--" is taken as APP_DIR, including "-" or an empty
        // argument.
        if (!argument.starts_with("--")) {
            if (haveAppFolder)
                return usageError("more than one APP_DIR: " + std::string(argument));
            options.appFolder = argument;
            haveAppFolder = true;
            continue;
        }
        constexpr std::string_view kOptions[] = { "--timeout", "--screenshot", "--sandbox", "--engine", "--device", "--photos",
            "--camera", "--user" };
        // The option name is checked before its value, so an unknown option is reported even when
        // it is the last argument.
        if (std::find(std::begin(kOptions), std::end(kOptions), argument) == std::end(kOptions))
            return usageError("unknown option " + std::string(argument));
        // Every known option needs a value, so "APP --user" fails here.
        if (i + 1 == arguments.size())
            return usageError(std::string(argument) + " needs a value");
        // The next argument is taken as the value even when it starts with "--", so "--user
        // --device" names a user file "--device".
        std::string_view const value = arguments[++i];
        if (argument == "--timeout") {
            auto seconds = positiveSeconds(value);
            if (!seconds)
                return usageError("--timeout needs a positive number of seconds, not " + std::string(value));
            options.timeoutSeconds = seconds;
        } else if (argument == "--screenshot") {
            options.screenshotFile = value;
        } else if (argument == "--engine") {
            if (value != "page" && value != "script")
                return usageError("--engine is page or script, not " + std::string(value));
            options.engine = value == "page" ? HostOptions::Engine::page : HostOptions::Engine::script;
        } else if (argument == "--device") {
            if (value != "phone" && value != "pad")
                return usageError("--device is phone or pad, not " + std::string(value));
            options.device = value == "phone" ? HostOptions::Device::phone : HostOptions::Device::pad;
        } else if (argument == "--photos") {
            options.photosFolder = value;
        } else if (argument == "--camera") {
            options.cameraFolder = value;
        } else if (argument == "--user") {
            options.userFile = value;
        } else {
            // Only --sandbox can reach this branch after the checks above.
            options.sandboxRoot = value;
        }
    }
    // Options alone, with no app folder, fail here once every argument has been read.
    if (!haveAppFolder)
        return usageError("no APP_DIR given");
    return options;
}

}
