/*
 * Maps the shared plugin error codes to English keys and returns their localized text, and fills
 * the missing-module message with a module name and a help reference.
 */
#include "runtime/plugin/plugin_error_texts.h"

#include "runtime/localization/qn_localizable.h"

namespace runtime {

namespace {

// Any code without a case here, kPluginErrorUnknown and kPluginErrorModuleMissing among them, gets
// the key "Unknown error".
char const* englishText(std::int64_t code)
{
    switch (code) {
    case kPluginErrorInvalidArgument:
        return "Invalid argument";
    case kPluginErrorCancelled:
        return "The user cancelled the operation";
    case kPluginErrorNotSupported:
        return "Not supported on this device";
    case kPluginErrorResourceUnavailable:
        return "The resource cannot be loaded";
    case kPluginErrorFailed:
        return "The operation failed";
    case kPluginErrorPermissionDenied:
        return "Permission denied";
    case kPluginErrorNetwork:
        return "Network error";
    default:
        return "Unknown error";
    }
}

}

// The English text itself is the localization key.
std::string pluginErrorText(std::int64_t code) { return QNLocalizable::devLocalizedStringForKey(englishText(code)); }

std::string missingModuleText(std::string_view module, std::string_view help)
{
    std::string text = QNLocalizable::devLocalizedStringForKey("%@ module is not added when packaging, please refer to %@");
    // Each pass replaces the first "%@" left in the text: module "Camera" with help "docs" gives
    // "Camera module is not added when packaging, please refer to docs". A placeholder that is not
    // found is skipped.
    for (auto const fill : { module, help }) {
        if (auto at = text.find("%@"); at != std::string::npos)
            text.replace(at, 2, fill);
    }
    return text;
}

}
