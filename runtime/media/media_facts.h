#pragma once

// The facts of an audio or video file that getAudioInfo: and getVideoInfo: answer, read with
// libavformat:
//   "duration"  seconds, raised to the next whole number (a double)
//   <format>    per metadata format of the container ("org.id3" for ID3 tags,
//               "com.apple.itunes" for MP4 and QuickTime, else the demuxer's name): its text
//               items under their common keys ("title", "artist", "albumName", ...); formats
//               without such items are left out
//   "size"      the file's size in bytes
// and, for the first video track, from its display matrix (a, b, c, d) and natural size:
//   "orientation" "right" (0 1 -1 0), "left" (0 -1 1 0), "down" (-1 0 0 -1), else "up";
//   "width", "height" the size as shown (swapped for "right" and "left"); "type" the file's
//   MIME type or "unknown"; "bps" the track's data rate in kbit/s (rounded bits, integer
//   division); "fps" the frame rate; "resolution" "<w>*<h>" never swapped.
// A file that cannot be opened or has no duration is an error. Safe from any thread.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

#include <string>

foundation::ErrorOr<foundation::Value::Dictionary> TGMediaFacts(std::string const& path);
