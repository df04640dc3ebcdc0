#include "media/playback/video/native_player_variant.h"

#include "runtime/arguments/tg_plugin_param_helper.h"

#include <cmath>
#include <utility>

using foundation::Value;
using h5video::LiveOption;

std::optional<LiveOption> NativePlayerVariant::liveOption(std::string const& key)
{
    static constexpr std::pair<char const*, LiveOption> kKeys[] {
        { "src", LiveOption::src },
        { "poster", LiveOption::poster },
        { "enable-progress-gesture", LiveOption::enableProgressGesture },
        { "show-center-play-btn", LiveOption::showCenterPlayBtn },
        { "show-play-btn", LiveOption::showPlayBtn },
        { "show-mute-btn", LiveOption::showMuteBtn },
        { "show-fullscreen-btn", LiveOption::showFullscreenBtn },
        { "controls", LiveOption::controls },
        { "show-progress", LiveOption::showProgress },
        { "page-gesture", LiveOption::pageGesture },
        { "loop", LiveOption::loop },
        { "autoplay", LiveOption::autoplay },
        { "direction", LiveOption::direction },
        { "muted", LiveOption::muted },
        { "duration", LiveOption::duration },
        { "objectFit", LiveOption::objectFit },
        { "object-fit", LiveOption::objectFit },
        { "show-loading", LiveOption::showLoading },
        { "enable-play-gesture", LiveOption::enablePlayGesture },
    };
    for (auto const& [name, option] : kKeys) {
        if (key == name)
            return option;
    }
    return std::nullopt;
}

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
