#pragma once

// FFmpeg failures as foundation errors of the transcoder's domain, for the code that encodes
// over FFmpeg (video_transcoder.h, encoding_thread.h, frame_filter.h).

#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/foundation/error.h"

#include <string>

namespace ffmpeg {

foundation::Error ffmpegError(std::string const& what, int code);
foundation::Error ffmpegError(std::string const& what);

}
