#pragma once

// The options a script or a page may change on a live player view (setControlValue), by what
// they change. Each front end names them with its own keys (its variant's liveOption) and
// reads their values its own way.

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

}
