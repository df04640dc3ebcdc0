#pragma once

// One call of a file-system action: the callback id (element 0 of the arguments) and the
// parameters (element 1, an array; missing or of another type it counts as empty, so every
// parameter then reads as null). Internal to the file plugin; a plain value.

#include "platform/foundation/value.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/arguments/tg_plugin_param_helper.h"

#include <cstddef>
#include <optional>
#include <string>

struct TGFileCall {
    std::string callbackId;
    foundation::Value parameters;

    // None when the script passed no arguments array: such a call answers nothing.
    static std::optional<TGFileCall> of(TGMethod const& method)
    {
        if (!method.hasArguments())
            return std::nullopt;
        return TGFileCall { TGPluginParamHelper::getStringValue(method.getArgumentAtIndex(0)).value_or(""), method.getArgumentAtIndex(1) };
    }

    foundation::Value const& parameter(std::size_t index) const { return parameters[index]; }
    // The parameter when it is a string.
    std::optional<std::string> stringParameter(std::size_t index) const
    {
        auto const& value = parameter(index);
        return value.isString() ? std::optional(value.asString()) : std::nullopt;
    }
};
