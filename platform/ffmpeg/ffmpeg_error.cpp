/*
 * Builds errors of the transcoder's domain, with FFmpeg's text for a code, or AVERROR_UNKNOWN when
 * there is none.
 */
#include "platform/ffmpeg/ffmpeg_error.h"

#include "platform/ffmpeg/video_transcoder.h"

namespace ffmpeg {

foundation::Error ffmpegError(std::string const& what, int code)
{
    return { kVideoTranscodeErrorDomain, code, what + ": " + ffmpeg::errorText(code) };
}

foundation::Error ffmpegError(std::string const& what)
{
    return { kVideoTranscodeErrorDomain, AVERROR_UNKNOWN, what };
}

}
