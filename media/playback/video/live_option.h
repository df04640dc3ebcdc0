#pragma once

// The options a script or a page may change on a live player view (setControlValue), by what
// they change, and their keys in each front end's case: the option keys of the records,
// and "objectFit" in either case; "initialTime" only for the page component.

#include "media/playback/video_options/video_play_options.h"

#include <optional>
#include <string_view>

namespace h5video {

enum class LiveOption {
    src,
    poster,
    enableProgressGesture,
    showCenterPlayBtn,
    showPlayBtn,
    showMuteBtn,
    showFullscreenBtn,
    controls,
    showProgress,
    pageGesture,
    loop,
    autoplay,
    initialTime,
    direction,
    muted,
    duration,
    objectFit,
    showLoading,
    enablePlayGesture,
};

// None for a key the front end does not take live; keys are compared exactly.
std::optional<LiveOption> liveOptionNamed(std::string_view key, OptionKeys keys);

}
