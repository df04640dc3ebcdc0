#pragma once

// The runtime's texts for the error codes plugins share (the base of errorMsgWithCode:).

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

enum PluginErrorCode : std::int64_t {
    kPluginErrorInvalidArgument = -1,
    kPluginErrorCancelled = -2,
    kPluginErrorNotSupported = -3,
    kPluginErrorResourceUnavailable = -4,
    kPluginErrorFailed = -5,
    kPluginErrorPermissionDenied = -10,
    kPluginErrorNetwork = -100,
    kPluginErrorUnknown = -99,
};

// The localized text of a code; a generic text for codes the runtime does not know.
std::string pluginErrorText(std::int64_t code);

// The code and localized text of a feature whose native module this build does not carry:
// "<module> module is not added when packaging, please refer to <help>".
inline constexpr std::int64_t kPluginErrorModuleMissing = 1;
std::string missingModuleText(std::string_view module, std::string_view help);

}
