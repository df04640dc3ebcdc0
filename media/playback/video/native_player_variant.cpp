#include "media/playback/video/native_player_variant.h"

#include "runtime/arguments/tg_plugin_param_helper.h"

#include <cmath>

using foundation::Value;

std::optional<bool> NativePlayerVariant::flag(Value const& value)
{
    return value.isNumber() ? std::optional(value.asBool()) : std::nullopt;
}

std::optional<double> NativePlayerVariant::number(Value const& value)
{
    return value.isNumber() && std::isfinite(value.asDouble()) ? std::optional(value.asDouble()) : std::nullopt;
}

bool NativePlayerVariant::looseFlag(Value const& value, bool defaultValue)
{
    return TGPluginParamHelper::getBoolValue(value, defaultValue);
}
