/*
 * Finds which live option a key names for a given front end. It scans a fixed table of kebab-case
 * keys, converts each one to the front end's case with optionKey and compares it exactly with the
 * key; the first match wins.
 */
#include "media/playback/video/live_option.h"

#include <string>
#include <vector>

namespace h5video {

namespace {

struct Named {
    char const* kebabCaseKey;
    LiveOption option;
    // When this is false, the entry matches only camel-case lookups. "initial-time" is the one
    // such entry.
    bool scriptTakesIt { true };
};

constexpr Named kLiveOptions[] {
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
    { "initial-time", LiveOption::initialTime, false },
    { "direction", LiveOption::direction },
    { "muted", LiveOption::muted },
    { "duration", LiveOption::duration },
    { "object-fit", LiveOption::objectFit },
    { "objectFit", LiveOption::objectFit },
    { "show-loading", LiveOption::showLoading },
    { "enable-play-gesture", LiveOption::enablePlayGesture },
};

}

// Returns none when no entry matches. For example, kebab case never yields initialTime.
std::optional<LiveOption> liveOptionNamed(std::string_view key, OptionKeys keys)
{
    for (auto const& named : kLiveOptions) {
        if ((named.scriptTakesIt || keys == OptionKeys::camelCase) && optionKey(named.kebabCaseKey, keys) == key)
            return named.option;
    }
    return std::nullopt;
}

}
