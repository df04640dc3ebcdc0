#pragma once

// The protocol "WXH5VideoPlayViewDelegate" through which the page component's player view
// reports to its context. The selectors it shares with H5VideoPlayViewDelegate are named in
// h5_video_play_view_delegate.h; these are its own. Required: entering and leaving full screen,
// each both at once and after the turn:
//   playerViewEnterFullScreen:interfaceOrientation:        (Ref<NSObject> view, long orientation)
//   playerViewEnterFullScreenNoDelay:interfaceOrientation: (view, orientation), before the lock
//   playerViewExitFullScreen:                               (view), answers the index (long) at
//                          which the view puts its container back among its superview's subviews
//   playerViewExitFullScreenNoDelay:interfaceOrientation:  (view, orientation), at the very end
// Optional, sent only when the delegate answers them: those of H5VideoPlayViewDelegate but
// onLayout_:, and "clickEvent" (no argument) at every single tap, before anything else the tap
// does.

#include "platform/objc/protocol.h"

namespace wxh5video {

inline constexpr char kEnterFullScreenNoDelay[] = "playerViewEnterFullScreenNoDelay:interfaceOrientation:";
inline constexpr char kExitFullScreenNoDelay[] = "playerViewExitFullScreenNoDelay:interfaceOrientation:";
inline constexpr char kClick[] = "clickEvent";

// Registered on first use.
objc::Protocol* WXH5VideoPlayViewDelegateProtocol();

}
