#pragma once

// FFmpeg's handles (platform/ffmpeg) in the runtime's media services, and FFmpeg failures as
// their foundation errors. Internal to runtime_media.

#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/foundation/error.h"

#include <string>

namespace runtime::media {

using ffmpeg::Codec;
using ffmpeg::Fifo;
using ffmpeg::Frame;
using ffmpeg::InputFile;
using ffmpeg::openMediaFile;
using ffmpeg::OutputFile;
using ffmpeg::Packet;
using ffmpeg::Resampler;
using ffmpeg::Scaler;

foundation::Error ffmpegError(std::string const& what, int code);
foundation::Error ffmpegError(std::string const& what);

}
