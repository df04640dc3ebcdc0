#pragma once

// The protocol "H5VideoPlayViewDelegate" through which a player view reports to whichever
// context owns it, by these selectors. Required: enter and exit of full screen, and onLayout_:;
// the others are sent only when the delegate answers them.
//   playerViewEnterFullScreen:interfaceOrientation:  (Ref<NSObject> view, long orientation)
//   playerViewExitFullScreen:, onLayout_:            (view)
//   playerViewPlay:, playerViewPause:, playerViewEnded:, playerViewBuffering:  (view)
//   playerView:playerError:                          (view, Ref<NSObject> error or null)
//   playerView:timeUpdate:total:                     (view, float, float seconds)
//   clickFullScreenEvent:, controlstoggleEvent:      (Ref<NSObject>: a boxed dictionary)

#include "platform/objc/protocol.h"

#include <vector>

namespace h5video {

inline constexpr char kEnterFullScreen[] = "playerViewEnterFullScreen:interfaceOrientation:";
inline constexpr char kExitFullScreen[] = "playerViewExitFullScreen:";
inline constexpr char kOnLayout[] = "onLayout_:";
inline constexpr char kPlay[] = "playerViewPlay:";
inline constexpr char kPause[] = "playerViewPause:";
inline constexpr char kEnded[] = "playerViewEnded:";
inline constexpr char kError[] = "playerView:playerError:";
inline constexpr char kTimeUpdate[] = "playerView:timeUpdate:total:";
inline constexpr char kBuffering[] = "playerViewBuffering:";
inline constexpr char kClickFullScreen[] = "clickFullScreenEvent:";
inline constexpr char kControlsToggle[] = "controlstoggleEvent:";

// The optional reports of playback and controls, from playerViewPlay: to controlstoggleEvent:,
// which the page component's protocol has too.
std::vector<objc::MethodDescription> playbackReportDescriptions();

// Registered on first use.
objc::Protocol* H5VideoPlayViewDelegateProtocol();

}
