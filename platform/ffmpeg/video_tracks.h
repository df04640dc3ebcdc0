#pragma once

// The video tracks of an opened input as a player sees them: moving pictures only. FFmpeg
// also opens still pictures (a JPEG or PNG through its image demuxers), text (as ANSI art) and
// a song's cover art as video streams; none of those is a track a movie has.

#include "platform/ffmpeg/ffmpeg_library.h"

#include <vector>

namespace ffmpeg {

// Stream indexes, in the input's order.
std::vector<int> videoTrackStreams(AVFormatContext const* input);

}
