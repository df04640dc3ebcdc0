#pragma once

// What an overlay asks of its owner, by dynamic send.
//
// "CommentOverlayDataSource", all required:
//   "playTimeForOverlay:" (overlay) -> float: the current play time in seconds;
//   "widthOfComment:inOverlay:" (item, overlay) -> CGFloat: the width of the comment's cell;
//   "cellShowingComment:inOverlay:" (item, overlay) -> CommentCell: a cell set up to show it,
//   usually one taken with reusableCellWithIdentifier:; null drops the comment.
//
// "CommentOverlayDelegate", optional:
//   "overlayDidFinishPreparing:" (overlay): preparation is over, the overlay may play.

#include "platform/objc/protocol.h"

namespace danmaku {

inline constexpr char playTimeSelector[] = "playTimeForOverlay:";
inline constexpr char widthSelector[] = "widthOfComment:inOverlay:";
inline constexpr char cellSelector[] = "cellShowingComment:inOverlay:";
inline constexpr char didPrepareSelector[] = "overlayDidFinishPreparing:";

objc::Protocol* commentOverlayDataSourceProtocol();
objc::Protocol* commentOverlayDelegateProtocol();

}
